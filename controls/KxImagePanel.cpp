/*
 * Shows one picture from a file and saves its path, not its pixels, with the document. A picture
 * arrives by two routes that both end in setImage, which owns it and lays the panel out again.
 * create loads from the path as it stands and throws to its caller, while Serialize goes through
 * readImage and resolveStoredPath and puts a failure off to a queued task, so that one bad picture
 * does not stop the reading of the document.
 */
#include "controls/KxImagePanel.h"

#include "foundation/KxException.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImage.h"
#include "io/KxFile.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

#include <filesystem>
#include <string>
#include <system_error>

IMPLEMENT_SERIAL(KxImagePanel, KxPanel, 0)

namespace fs = std::filesystem;

namespace {

constexpr int IMAGE_PANEL_VERSION = 1;
constexpr const char* kLoadFailure = "Image Load Failure";

std::string loadFailureMessage(const std::string& path)
{
    return "Unable to load file resource -> '" + path + "'";
}

// Both separators are accepted in stored paths.
std::string withSlashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// Whether path lies inside folder (both absolute and normalised).
bool isInside(const fs::path& path, const fs::path& folder)
{
    // Compares whole path elements, not characters: "/docs2/a.png" is not inside "/docs", because
    // "docs2" differs from "docs". The folder itself does not count as inside.
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue; // the empty element after a trailing separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return p != path.end();
}

// The folder of the file an archive reads or writes; empty for memory archives.
fs::path documentFolder(CArchive& archive)
{
    CFile* file = archive.GetFile();
    if (!file)
        return {};
    const std::string name = file->GetFilePath().GetString();
    if (name.empty())
        return {};
    std::error_code error;
    // Made absolute and normalised because isInside compares elements as text and cannot see
    // through "..".
    const fs::path absolute = fs::absolute(fs::path(name), error);
    if (error)
        return {};
    return absolute.lexically_normal().parent_path();
}

} // namespace

KxImagePanel::KxImagePanel() : KxPanel("KxImagePanel"), image(nullptr) {}

KxImagePanel::KxImagePanel(const char* text) : KxPanel("KxImagePanel"), path(text ? text : ""), image(nullptr) {}

KxImagePanel::~KxImagePanel() { delete image; }

void KxImagePanel::create()
{
    KxPanel::create();
    if (path.isEmpty())
        return;
    const KxFile file(path);
    const std::string name = path.c_str();
    if (!file.exists())
        throw new KxException(kLoadFailure, loadFailureMessage(name).c_str(), nullptr);
    // setImage is reached only after a successful load, so a failure leaves the panel's present
    // image in place.
    auto* loaded = new KxImage;
    try {
        loaded->create(file);
    } catch (KxException*) {
        delete loaded;
        throw;
    }
    setImage(loaded);
}

void KxImagePanel::setImage(KxImage* other)
{
    // Without this test, setting the same image again would delete the one being kept.
    if (other == image)
        return;
    delete image;
    image = other;
    doLayout();
}

void KxImagePanel::doLayout()
{
    KxPanel::doLayout();
    if (image && !image->isEmpty())
        setSize(image->getCellWidth(), image->getCellHeight());
}

void KxImagePanel::paint(KxGraphics& g)
{
    KxPanel::paint(g);
    if (image && !image->isEmpty()) {
        image->drawCell(g, getExtents(), 0);
        return;
    }
    // No picture: the name says which panel this is.
    CDC* dc = g.getDC();
    // Mode and colour are put back because the device context is shared with whatever is painted
    // next.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    g.drawString(getName(), getClientRect());
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}

// With the folder "/docs", "pics\a.png" gives "/docs/pics/a.png", "/old/a.png" gives
// "/docs/a.png", and "../a.png" is refused because it normalises to "/a.png".
KxString KxImagePanel::resolveStoredPath(const char* stored, const char* folderText, KxString& error)
{
    error = "";
    const std::string text = withSlashes(stored ? stored : "");
    if (text.empty())
        return KxString();
    if (!folderText || !*folderText) {
        error = (loadFailureMessage(stored) + ": the document has no folder to look in").c_str();
        return KxString();
    }
    fs::path relative;
    if (KxFile::isAbsolutePath(text.c_str()) || text.front() == '/') {
        // Only the file name counts: the image is looked for beside the document.
        relative = fs::path(text).filename();
    } else {
        relative = fs::path(text).lexically_normal();
    }
    const fs::path folder = fs::path(folderText).lexically_normal();
    const fs::path candidate = (folder / relative).lexically_normal();
    std::error_code fault;
    // Links are resolved on both sides, so a link below the folder that leads elsewhere is refused
    // too. The weak form accepts a missing file, which gets its own message further down.
    const fs::path real = fs::weakly_canonical(candidate, fault);
    const fs::path realFolder = fs::weakly_canonical(folder, fault);
    if (relative.empty() || fault || !isInside(candidate, folder) || !isInside(real, realFolder)) {
        error = (loadFailureMessage(stored) + ": the image lies outside the document's folder").c_str();
        return KxString();
    }
    if (!fs::is_regular_file(real, fault)) {
        error = loadFailureMessage(candidate.string()).c_str();
        return KxString();
    }
    // The unresolved spelling is returned, so that Serialize still finds the path below the
    // document's folder when that folder is itself reached through a link.
    return KxString(candidate.string().c_str());
}

void KxImagePanel::failLoad(const KxString& reason)
{
    // The task reads loadError when it runs, not now, so the reason has to stay in the panel until
    // then.
    loadError = reason;
    KxTask::addTask(&loadReport);
}

void KxImagePanel::readImage(CArchive& archive)
{
    loadError = "";
    setImage(nullptr);
    if (path.isEmpty())
        return;
    KxString reason;
    const KxString resolved = resolveStoredPath(path, documentFolder(archive).string().c_str(), reason);
    if (resolved.isEmpty()) {
        failLoad(reason);
        return;
    }
    auto* loaded = new KxImage;
    try {
        loaded->create(KxFile(resolved));
    } catch (KxException* error) {
        delete loaded;
        failLoad(error->getMessage());
        error->Delete();
        return;
    }
    // The path changes only on success; after a failure it keeps the text read from the document.
    path = resolved;
    setImage(loaded);
}

bool KxImagePanel::LoadReport::run()
{
    // The exception is never thrown; it is built for its ReportError and so has to be deleted
    // here.
    auto* error = new KxException(kLoadFailure, panel.loadError, nullptr);
    error->ReportError();
    error->Delete();
    return true;
}

void KxImagePanel::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        // An image inside the document's folder is stored relative to it, so the
        // folder can move as a whole.
        KxString stored = path;
        // With the document in "/docs", "/docs/pics/a.png" is stored as "pics/a.png", while
        // "/other/a.png" is stored unchanged.
        const fs::path folder = documentFolder(archive);
        std::error_code error;
        const fs::path absolute = fs::absolute(fs::path(path.c_str()), error).lexically_normal();
        if (!path.isEmpty() && !folder.empty() && !error && isInside(absolute, folder))
            stored = absolute.lexically_relative(folder).generic_string().c_str();
        archive << int(IMAGE_PANEL_VERSION);
        stored.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    path.readObject(archive);
    readImage(archive);
}

void KxImagePanel::copy(const KxObject& other)
{
    KxPanel::copy(other);
    if (const auto* panel = dynamic_cast<const KxImagePanel*>(&other)) {
        path = panel->path;
        // The clone gives each panel its own image to delete. It is made before setImage deletes
        // the old one, which matters when a panel is copied onto itself.
        setImage(panel->image ? dynamic_cast<KxImage*>(panel->image->clone()) : nullptr);
    }
}
