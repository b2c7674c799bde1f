#pragma once
// Shared by Graphshow's tests: registration files, the recording module's
// log and running a dialog under a modal driver.
#include "module/RecordingControls.h"

#include "platform/res/ResourceModule.h"
#include "platform/ui/CControlRegistry.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace demo_test {

// The class identifier of each graph dialog's control, read from its template.
inline std::string classOf(int templateId, int itemId)
{
    const wavemill::res::DialogTemplate* tmpl = wavemill::res::findDialog(templateId);
    const wavemill::res::DialogControl* item = tmpl ? tmpl->findControl(itemId) : nullptr;
    return item ? item->className : std::string();
}

// Writes a registration file of lines (class identifier, module) and reads it
// while alive; the registry returns to the build tree's file afterwards.
class RegistrationScope
{
public:
    explicit RegistrationScope(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // Test programs run side by side: each writes files of its own.
        m_path = std::filesystem::path(DEMO_OUTPUT_DIR)
                 / ("registry-" + std::to_string(getpid()) + "-" + std::to_string(++serial()) + ".txt");
        std::ofstream out(m_path);
        out << "# written by the test\n";
        for (const auto& [classId, module] : entries)
            out << classId << ' ' << module << '\n';
        wavemill::ui::CControlRegistry::UseRegistrationFile(m_path.string());
    }
    ~RegistrationScope()
    {
        wavemill::ui::CControlRegistry::UseRegistrationFile("");
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    static int& serial()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path m_path;
};

inline RecordingState& recording()
{
    void* handle = dlopen(RECORDING_MODULE, RTLD_NOW);
    EXPECT_NE(handle, nullptr) << dlerror();
    auto* get = reinterpret_cast<RecordingState* (*)()>(dlsym(handle, "RecordingControlsState"));
    static RecordingState none;
    return get ? *get() : none;
}

// The calls as text: "S6(1)", "G10", "D1".
inline std::vector<std::string> callTexts(const std::vector<RecordedCall>& calls)
{
    std::vector<std::string> texts;
    for (const RecordedCall& call : calls) {
        std::string text = std::string(1, call.kind) + std::to_string(call.dispatch);
        if (call.kind == 'S')
            text += "(" + std::to_string(call.value) + ")";
        if (call.kind != 'K')
            texts.push_back(text);
    }
    return texts;
}

// Runs each dialog that opens (nested ones too) through onDialog, keyed by
// the template number.
class DialogScript
{
public:
    std::map<int, std::function<void(CDialog&)>> byTemplate;
    std::vector<int> opened;
    int popupMenus = 0; // popup menus shown (none is chosen)

    DialogScript() : m_scope(m_driver)
    {
        m_driver.onDialog = [this](CDialog& dialog) {
            const int number = dialog.GetTemplate() ? dialog.GetTemplate()->name.number : -1;
            opened.push_back(number);
            if (auto found = byTemplate.find(number); found != byTemplate.end())
                found->second(dialog);
            dialog.EndDialog(IDOK);
        };
        m_driver.onPopupMenu = [this](CMenu&, UINT, int, int, CWnd*) -> UINT {
            ++popupMenus;
            return 0;
        };
    }

private:
    CFunctionModalDriver m_driver;
    CModalDriverScope m_scope;
};

} // namespace demo_test
