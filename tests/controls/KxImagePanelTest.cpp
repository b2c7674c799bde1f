/*
 * Runs KxImagePanel against real files in a temporary folder: loading and painting, resolving a
 * stored path, and the trip through a document archive. The document tests write a panel with
 * writeDocument, read it back with readDocument, and then call reportsAtIdle to run the queued
 * tasks and count the dialogs they open. That task queue is static and outlives a test, so the
 * fixture empties it along with the folder. A failed load takes two forms here: create() throws,
 * while reading a document yields a panel without an image and a report at idle time.
 */
#include "controls/KxImagePanel.h"

#include "tests/support/PaintSupport.h"
#include "foundation/KxException.h"
#include "framework/KxApp.h"
#include "graphics/KxImage.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/SysColors.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using controls_test::colourAt;
using controls_test::paintImage;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, with a document folder "doc" in it.
class ImagePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("wavemill-image-panel-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of this name, so it is cleared
        // before anything is created.
        fs::remove_all(root);
        doc = root / "doc";
        fs::create_directories(doc / "pics");
    }
    void TearDown() override
    {
        // A report still queued here would run in the next test's executeTasks and be counted
        // there. The loop ends because removing the first task lowers the count.
        while (KxTask::getTaskCount() > 0)
            KxTask::removeTask(KxTask::vTasks[0]);
        fs::remove_all(root);
    }

    // A 30 x 20 picture: red on the left half, blue on the right.
    static void writePicture(const fs::path& path)
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        // Columns 15 to 29 turn blue and 0 to 14 stay red, so samples at x = 5 and x = 25 lie well
        // away from the seam.
        for (int y = 0; y < 20; ++y)
            for (int x = 15; x < 30; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    }
    static void writeBytes(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of the statement, so the bytes are in the
        // file before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static void writeDocument(const fs::path& path, const KxImagePanel& panel)
    {
        CFile file(path.string().c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        archive.WriteObject(&panel);
        // Closing writes out what the archive has buffered while the file is still open.
        archive.Close();
    }
    static std::unique_ptr<KxImagePanel> readDocument(const fs::path& path)
    {
        // The panel is handed nothing but this archive, so the folder its stored path is resolved
        // against has to come from the file opened here.
        CFile file(path.string().c_str(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        std::unique_ptr<CObject> object(archive.ReadObject(nullptr));
        archive.Close();
        return std::unique_ptr<KxImagePanel>(dynamic_cast<KxImagePanel*>(object.release()));
    }

    // Runs the idle queue and counts the error reports it shows.
    static int reportsAtIdle(std::string* message = nullptr)
    {
        int reports = 0;
        CFunctionModalDriver driver;
        // The handler answers each dialog with OK so that the run never waits for a user. With
        // several reports, the message keeps the text of the last one.
        driver.onDialog = [&](CDialog& dialog) {
            ++reports;
            if (message)
                *message = dialog.GetDlgItemText(IDC_EXCEPTION_TEXT).GetString();
            dialog.PressButton(IDOK);
        };
        // The driver has to be in place before the tasks run, since the dialogs open inside
        // executeTasks.
        CModalDriverScope scope(driver);
        KxApp::executeTasks();
        return reports;
    }

    // Everything a test writes lies under root, including files placed outside doc on purpose, so
    // one remove_all clears it.
    fs::path root, doc;
};

} // namespace

TEST_F(ImagePanelTest, CreateLoadsTheImageAndThePanelShowsIt)
{
    const fs::path picture = doc / "pics" / "a.png";
    writePicture(picture);
    KxImagePanel panel(picture.string().c_str());
    panel.create();
    ASSERT_NE(panel.getImage(), nullptr);
    // No size was set on the panel, so 30 x 20 can only have come from the picture.
    EXPECT_EQ(panel.getSize(), CSize(30, 20)) << "sized to the image's cell";
    const QImage image = paintImage(panel, 30, 20);
    EXPECT_EQ(colourAt(image, 5, 10), RGB(255, 0, 0));
    EXPECT_EQ(colourAt(image, 25, 10), RGB(0, 0, 255));

    // A clone keeps the path and has an image of its own.
    std::unique_ptr<KxImagePanel> clone(dynamic_cast<KxImagePanel*>(panel.clone()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getPath(), panel.getPath());
    ASSERT_NE(clone->getImage(), nullptr);
    // Different pointers show that the image was copied rather than shared; the painted comparison
    // then shows that the copy has the same pixels.
    EXPECT_NE(clone->getImage(), panel.getImage());
    EXPECT_TRUE(wavemill::test::imagesMatch(paintImage(*clone, 30, 20), image));
}

TEST_F(ImagePanelTest, WithoutAnImageThePanelShowsItsName)
{
    KxImagePanel named;
    named.setName("Single line");
    named.setSize(120, 40);
    KxImagePanel unnamed;
    unnamed.setName("");
    unnamed.setSize(120, 40);
    const QImage withName = paintImage(named, 120, 40);
    const QImage without = paintImage(unnamed, 120, 40);
    const wavemill::test::ImageDifference difference = wavemill::test::compareImages(withName, without);
    // The two panels differ only in their names, so the differing pixels are the ink of the text.
    EXPECT_GT(difference.differingPixels, 20);
    // The rectangle covers x 2 to 117 and y 2 to 37, which leaves a margin of two pixels on every
    // side of the 120 x 40 panel.
    EXPECT_TRUE(QRect(2, 2, 116, 36).contains(difference.area)) << "the name lies inside the panel";
}

TEST_F(ImagePanelTest, CreateThrowsForAMissingOrUndecodableFile)
{
    writeBytes(doc / "broken.png", "not a picture at all");
    for (const fs::path& path : {doc / "missing.png", doc / "broken.png"}) {
        KxImagePanel panel(path.string().c_str());
        // Both strings start empty for each path, so a create() that does not throw fails the
        // comparisons below.
        std::string title, message;
        try {
            panel.create();
        } catch (KxException* error) {
            title = error->getTitle().c_str();
            message = error->getMessage().c_str();
            // The exception is thrown as a pointer and is released by its catcher; title and
            // message were copied out before that.
            error->Delete();
        }
        EXPECT_EQ(title, "Image Load Failure");
        EXPECT_EQ(message, "Unable to load file resource -> '" + path.string() + "'");
        EXPECT_EQ(panel.getImage(), nullptr);
    }
    KxImagePanel empty("");
    EXPECT_NO_THROW(empty.create());
}

TEST_F(ImagePanelTest, StoredPathsResolveOnlyInsideTheDocumentsFolder)
{
    writePicture(doc / "pics" / "a.png");
    writePicture(doc / "b.png");
    // This file exists and can be decoded, so a refusal is due to where it lies and not to a
    // failed load.
    writePicture(root / "secret.png");
    // The link's own path is inside the folder and only its target is outside, so comparing path
    // text alone would let it through.
    fs::create_symlink(root / "secret.png", doc / "link.png");
    fs::create_directories(doc / "dir.png");
    const std::string folder = doc.string();
    struct Case {
        const char* stored;
        fs::path found; // empty: refused
        const char* reason;
    };
    // An absolute path from another machine falls back to its file name: "C:\\images\\b.png" finds
    // doc/b.png. A relative path that climbs out is refused instead of being cut down to its name,
    // and ".." is allowed as long as the result stays inside.
    for (const Case& c : {Case{"pics/a.png", doc / "pics" / "a.png", ""},
                          Case{"pics\\a.png", doc / "pics" / "a.png", ""},
                          Case{"./pics/../b.png", doc / "b.png", ""},
                          Case{"/somewhere/else/b.png", doc / "b.png", ""},
                          Case{"C:\\images\\b.png", doc / "b.png", ""},
                          Case{"../secret.png", {}, "outside the document's folder"},
                          Case{"pics/../../secret.png", {}, "outside the document's folder"},
                          Case{"link.png", {}, "outside the document's folder"},
                          Case{"dir.png", {}, "Unable to load file resource"},
                          Case{"missing.png", {}, "Unable to load file resource"},
                          Case{"/", {}, "outside the document's folder"}}) {
        KxString error;
        const KxString found = KxImagePanel::resolveStoredPath(c.stored, folder.c_str(), error);
        EXPECT_EQ(std::string(found.c_str()), c.found.string()) << c.stored;
        EXPECT_NE(std::string(error.c_str()).find(c.reason), std::string::npos) << c.stored << ": " << error.c_str();
    }
    KxString error;
    EXPECT_TRUE(KxImagePanel::resolveStoredPath("pics/a.png", "", error).isEmpty()) << "no document folder";
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ImagePanelTest, DocumentKeepsTheImageBesideItAndReportsAMissingOneOnce)
{
    const fs::path picture = doc / "pics" / "a.png";
    writePicture(picture);
    KxImagePanel panel(picture.string().c_str());
    panel.create();
    writeDocument(doc / "sheet.wmw", panel);

    // Read where it was written: the image is found through the stored relative path.
    std::unique_ptr<KxImagePanel> read = readDocument(doc / "sheet.wmw");
    ASSERT_TRUE(read);
    ASSERT_NE(read->getImage(), nullptr);
    // The panel holds the full path again after reading, although the document stores
    // "pics/a.png", as the moved copy below shows.
    EXPECT_EQ(std::string(read->getPath().c_str()), picture.string());
    EXPECT_EQ(reportsAtIdle(), 0);

    // The document moved without its pictures: an empty panel, one report.
    const fs::path moved = root / "moved";
    fs::create_directories(moved);
    fs::copy_file(doc / "sheet.wmw", moved / "sheet.wmw");
    std::unique_ptr<KxImagePanel> alone = readDocument(moved / "sheet.wmw");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->getImage(), nullptr);
    EXPECT_EQ(std::string(alone->getPath().c_str()), "pics/a.png") << "the stored path is kept";
    std::string message;
    EXPECT_EQ(reportsAtIdle(&message), 1);
    // The report names the full path that was tried, built from the folder the document is in now.
    EXPECT_NE(message.find((moved / "pics" / "a.png").string()), std::string::npos) << message;
    EXPECT_EQ(reportsAtIdle(), 0) << "reported once";

    // A panel gone before the idle time reports nothing.
    readDocument(moved / "sheet.wmw").reset();
    // The queued report must go away with its panel; otherwise the task would run for an object
    // that no longer exists.
    EXPECT_EQ(reportsAtIdle(), 0);
}

TEST_F(ImagePanelTest, UndecodableImageInADocumentIsReportedNotFatal)
{
    writeBytes(doc / "b.png", std::string(64, '\x42'));
    // create() is not called, so the panel is written without having loaded anything, and the
    // first attempt to decode the file comes with reading the document.
    KxImagePanel panel("b.png");
    writeDocument(doc / "sheet.wmw", panel);
    std::unique_ptr<KxImagePanel> read = readDocument(doc / "sheet.wmw");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getImage(), nullptr);
    EXPECT_FALSE(read->getLoadError().isEmpty());
    EXPECT_EQ(reportsAtIdle(), 1);
}
