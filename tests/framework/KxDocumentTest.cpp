/*
 * Writes documents of canvases to archives in memory and reads them back, checking that the
 * component trees and the listener links between components survive. The helpers store and load
 * carry the bytes from one document to another, and linkedCanvas supplies a tree with links inside
 * and outside it. Further tests feed cut-off or foreign data to a document that must stay as it
 * was, and follow the canvas list, the active canvas and the modified flag, including canvases
 * deleted while still listed.
 */
#include "framework/KxDocument.h"

#include "CanvasProbe.h"
#include "framework/KxCanvas.h"
#include "platform/core/CArchive.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CMemFile.h"

#include <gtest/gtest.h>

#include <vector>

using canvas_test::Probe;

namespace {

// A tree with a link inside the canvas (button listens to label), a link to
// a component of another canvas, and a nested container.
KxCanvas* linkedCanvas(KxComponent* outsider)
{
    auto* canvas = new KxCanvas;
    canvas->setName("linked");
    auto* label = new KxComponent("label");
    label->setLocation(20, 30);
    auto* button = new KxComponent("button");
    auto* group = new KxContainer("group");
    auto* inner = new KxComponent("inner");
    canvas->add(label);
    canvas->add(button);
    group->add(inner);
    canvas->add(group);
    button->addListener(label);
    // This link leaves the tree. The caller may pass null, as the test with damaged archives does,
    // when it has no use for such a link.
    button->addListener(outsider);
    // Links a component in the nested group to one directly on the canvas, so the links must be
    // resolved across levels.
    inner->addListener(button);
    return canvas;
}

// Returns the bytes a document writes, by way of a memory file.
std::vector<unsigned char> store(KxDocument& document)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        document.Serialize(archive);
        // The archive buffers its output. Closing it moves the rest into the file, and without
        // that the length read below could be too short.
        archive.Close();
    }
    ULONGLONG length = file.GetLength();
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    // Writing left the file position at the end, so reading has to start with a step back.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(length));
    return bytes;
}

// An exception from Serialize passes through to the caller. The archive is declared after the file
// and is therefore destroyed before it.
void load(KxDocument& document, const std::vector<unsigned char>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    document.Serialize(archive);
}

TEST(KxDocumentTest, RoundTripKeepsTreeAndListenerLinks)
{
    // Declared before the documents, so the outsider is still alive when the canvas that links to
    // it is destroyed.
    KxCanvas elsewhere;
    auto* outsider = new KxComponent("outsider");
    elsewhere.add(outsider);

    KxDocument written;
    written.add(linkedCanvas(outsider));
    written.add(new KxCanvas);
    const std::vector<unsigned char> bytes = store(written);

    KxDocument read;
    load(read, bytes);
    ASSERT_EQ(read.getCanvasCount(), 2);
    KxCanvas* canvas = read.getCanvas(0);
    EXPECT_STREQ(canvas->getName(), "linked");
    ASSERT_EQ(canvas->getComponentCount(), 3);
    KxComponent* label = canvas->findComponent("label");
    KxComponent* button = canvas->findComponent("button");
    KxComponent* inner = canvas->findComponent("group.inner");
    ASSERT_TRUE(label && button && inner);
    EXPECT_EQ(label->getLocation(), CPoint(20, 30));
    // Two listeners were written and one comes back.
    ASSERT_EQ(button->getListeners().size(), 1) << "the link outside the canvas is dropped";
    EXPECT_EQ(button->getListeners()[0], label) << "the link points at the new label";
    ASSERT_EQ(inner->getListeners().size(), 1);
    EXPECT_EQ(inner->getListeners()[0], button);
    EXPECT_EQ(read.getCanvas(1)->getComponentCount(), 0);
}

// The outsider was the second listener when its own canvas was written, so it
// still carries number 2 -- the number the button gets in the linked canvas.
// Written with that number, the button would come back listening to itself.
TEST(KxDocumentTest, ListenerOutsideTheTreeKeepsNoNumberFromAnotherTree)
{
    KxCanvas elsewhere;
    auto* source = new KxComponent("source");
    auto* first = new KxComponent("first");
    auto* outsider = new KxComponent("outsider");
    elsewhere.add(source);
    elsewhere.add(first);
    elsewhere.add(outsider);
    source->addListener(first);
    source->addListener(outsider);
    {
        // This archive is thrown away. It is written only so that the components of this tree get
        // their numbers.
        CMemFile file;
        CArchive archive(&file, CArchive::store);
        elsewhere.Serialize(archive);
        archive.Close();
    }
    // The number is still there after the archive has been closed. Without it the rest of the test
    // would prove nothing.
    ASSERT_EQ(outsider->getHashKey(), 2u);

    KxDocument written;
    written.add(linkedCanvas(outsider));
    KxDocument read;
    load(read, store(written));
    KxComponent* button = read.getCanvas(0)->findComponent("button");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->getListeners().size(), 1);
    EXPECT_STREQ(button->getListeners()[0]->getName(), "label");
}

// A failed load must delete what it has read so far and keep the canvas list and the active
// canvas.
TEST(KxDocumentTest, DamagedArchiveLeavesTheDocumentAsItWas)
{
    KxDocument source;
    source.add(linkedCanvas(nullptr));
    std::vector<unsigned char> bytes = store(source);

    KxDocument target;
    auto* kept = new KxCanvas;
    target.add(kept);
    target.setActiveCanvas(kept);
    // Taken after the canvases of source and target exist, so any surplus later comes from a
    // failed load.
    const int canvases = KxCanvas::iCount;

    // The cuts leave a single byte, half the data, and everything but the last byte, so reading
    // fails at the start, in the middle and at the very end.
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<unsigned char> damaged(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_THROW(
            {
                try {
                    load(target, damaged);
                } catch (CException* e) {
                    // The archive error is thrown as a pointer and must be released here.
                    // EXPECT_THROW then checks for the standard exception thrown in its place.
                    e->Delete();
                    throw std::runtime_error("archive error");
                }
            },
            std::runtime_error);
        EXPECT_EQ(target.getCanvasCount(), 1);
        EXPECT_EQ(target.getActiveCanvas(), kept);
        EXPECT_EQ(KxCanvas::iCount, canvases) << "canvases read before the damage are deleted";
    }
    // A foreign object where a canvas belongs.
    KxDocument foreign;
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        // Announces one object, as for a document with a single canvas, so that the reader goes on
        // to the object of the wrong class.
        archive.WriteCount(1);
        KxComponent notACanvas("x");
        archive.WriteObject(&notACanvas);
        archive.Close();
    }
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    try {
        target.Serialize(archive);
        ADD_FAILURE() << "a component is not a canvas";
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_EQ(target.getCanvas(0), kept);
}

TEST(KxDocumentTest, ListAndActiveCanvas)
{
    KxDocument document;
    auto* first = new KxCanvas;
    auto* second = new KxCanvas;
    auto* third = new KxCanvas;
    document.add(first);
    document.add(second);
    document.add(third);
    KxCanvas* dead = new KxCanvas;
    delete dead;
    // The pointer no longer leads to an object, so add has to recognise this without reading
    // through it.
    document.add(dead);
    EXPECT_EQ(document.getCanvasCount(), 3) << "a deleted canvas is not added";

    document.setActiveCanvas(third);
    document.remove(second);
    EXPECT_EQ(document.getCanvas(0), first);
    // Removing second moves third from index 2 to 1. The active canvas is unaffected, as it
    // follows the canvas and not the position.
    EXPECT_EQ(document.getCanvas(1), third);
    EXPECT_EQ(document.getCanvas(2), nullptr);
    EXPECT_EQ(document.findIndex(second), -1);
    EXPECT_EQ(document.getActiveCanvas(), third);
    document.remove(third);
    // Removing the active canvas clears the choice instead of passing it to a neighbour.
    EXPECT_EQ(document.getActiveCanvas(), nullptr);
    // remove gives ownership back, so these two are deleted here while first stays with the
    // document.
    delete second;
    delete third;

    auto* group = new KxContainer("group");
    auto* leaf = new KxComponent("leaf");
    group->add(leaf);
    first->add(group);
    document.setModified(false);
    EXPECT_FALSE(document.isModified());
    // Set on a leaf two levels below the canvas, yet the document reports it.
    leaf->setModified(true);
    EXPECT_TRUE(document.isModified());

    document.removeAll();
    EXPECT_EQ(document.getCanvasCount(), 0);
    // The pointer is stale by now. isValid may still be asked about it, and the answer shows that
    // removeAll deleted the canvas.
    EXPECT_FALSE(KxCanvas::isValid(first));

    // A canvas the host deleted behind the document's back is neither touched
    // nor deleted again (ASan tells).
    auto* kept = new KxCanvas;
    auto* gone = new KxCanvas;
    document.add(kept);
    document.add(gone);
    delete gone;
    // Has to pass over the deleted entry while it still marks kept.
    document.setModified(true);
    EXPECT_TRUE(document.isModified());
    KxDocument copy;
    load(copy, store(document));
    // The dead canvas is left out of the archive, so the reader finds one canvas and not two.
    EXPECT_EQ(copy.getCanvasCount(), 1);
    document.removeAll();
    EXPECT_FALSE(KxCanvas::isValid(kept));
}

} // namespace
