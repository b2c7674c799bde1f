#pragma once
// Helpers of the control suites: the controls' resource script made available
// to dialogs, and a modal driver that answers one dialog.
#include "platform/res/ResourceModule.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace controls_test {

// Registers resources/controls.rc for the life of the object, so that its
// templates are found whether or not the library's build compiles it in.
class ControlsResources
{
public:
    ControlsResources()
    {
        std::ifstream in(WAVEMILL_SOURCE_DIR "/resources/controls.rc", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        wavemill::res::ScriptError error;
        module = wavemill::res::ResourceModule::fromScript(text.str(), "controls.rc", &error);
        if (module)
            wavemill::res::registerModule(module);
    }
    ~ControlsResources()
    {
        if (module)
            wavemill::res::unregisterModule(module.get());
    }
    bool loaded() const { return module != nullptr; }

private:
    std::shared_ptr<wavemill::res::ResourceModule> module;
};

// Answers every dialog with fn and records the template it was built from.
class DialogAnswer
{
public:
    explicit DialogAnswer(std::function<void(CDialog&)> fn) : scope(driver)
    {
        driver.onDialog = [this, fn](CDialog& dialog) {
            ++dialogs;
            templateName = dialog.GetTemplateName().GetString();
            fn(dialog);
        };
    }
    int dialogs = 0;
    std::string templateName;

private:
    CFunctionModalDriver driver;
    CModalDriverScope scope;
};

} // namespace controls_test
