#pragma once
#include "foundation/KxString.h"
#include "foundation/KxTask.h"
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

class KxImage;

// A panel that shows one image loaded from a file, sized to the image's cell.
// Without an image it shows an empty panel with its name.
//
// A panel read from a document looks for its image only inside the document's
// folder: a stored relative path below that folder, an absolute one by its
// file name there. Anything else, a missing file or one that does not decode
// leaves the panel empty and is reported once, at idle time.
class WAVEMILL_EXPORT KxImagePanel : public KxPanel
{
    DECLARE_SERIAL(KxImagePanel)
public:
    KxImagePanel();
    explicit KxImagePanel(const char* path);
    ~KxImagePanel() override;

    // Loads the image of the path (nothing for an empty path). Throws
    // "Image Load Failure" / "Unable to load file resource -> '<path>'" when
    // the file does not exist or does not decode.
    void create() override;
    // Takes the image (owned; the previous one is deleted) and lays out again.
    void setImage(KxImage* image);
    KxImage* getImage() const { return image; }
    void setPath(const char* text) { path = text ? text : ""; }
    const KxString& getPath() const { return path; }
    // What went wrong when the image was last read with a document; empty when
    // nothing did.
    const KxString& getLoadError() const { return loadError; }

    // The file a path stored in a document names: inside documentFolder
    // (absolute, normalised), or empty with the reason in error.
    static KxString resolveStoredPath(const char* stored, const char* documentFolder, KxString& error);

    void doLayout() override;
    void paint(KxGraphics& g) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    KxString path;
    KxImage* image; // owned, may be null

private:
    // Reports a failed load once when the queue runs.
    class LoadReport : public KxTask
    {
    public:
        explicit LoadReport(KxImagePanel& panel) : panel(panel) {}
        bool run() override;

    private:
        KxImagePanel& panel;
    };

    void readImage(CArchive& archive);
    void failLoad(const KxString& reason);

    KxString loadError;
    LoadReport loadReport{*this};
};
