// Writing and reading component trees: classes, fields, order, layouts and
// listener links, and damaged streams.
#include "framework/KxCanvas.h"
#include "framework/KxContainer.h"
#include "platform/core/CArchiveException.h"

#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <type_traits>
#include <memory>
#include <set>
#include <string>
#include <utility>

using namespace wavemill_test;

// A panel-like container and a label-like component with fields of their own,
// written after their bases' parts.
class ArchiveTestPanel : public KxContainer
{
    DECLARE_SERIAL(ArchiveTestPanel)
public:
    // The default argument makes this a default constructor too, which the serial macros need to
    // create an empty object before its fields are read.
    explicit ArchiveTestPanel(const char* name = nullptr) : KxContainer(name) {}
    bool canContain(KxComponent*) override { return true; }
    // The base part goes first in both directions, then this class's own version number and its
    // title. Reading must take the values in exactly the order they were stored, because the
    // stream holds no field names to recover by.
    void Serialize(CArchive& archive) override
    {
        KxContainer::Serialize(archive);
        if (archive.IsStoring())
            archive << 1 << title;
        else {
            int version = 0;
            archive >> version;
            // A stored version of 0 reads no title and leaves the string as constructed; 1 or
            // higher reads it.
            if (version >= 1)
                archive >> title;
        }
    }
    CString title;
};
IMPLEMENT_SERIAL(ArchiveTestPanel, KxContainer, 0)

class ArchiveTestLabel : public KxComponent
{
    DECLARE_SERIAL(ArchiveTestLabel)
public:
    explicit ArchiveTestLabel(const char* name = nullptr) : KxComponent(name) {}
    // Same scheme as ArchiveTestPanel: base part, own version, then the text.
    // ContainerWritesChildrenThenLayoutAfterTheComponentPart checks this order byte by byte, so a
    // new field here changes that test as well.
    void Serialize(CArchive& archive) override
    {
        KxComponent::Serialize(archive);
        if (archive.IsStoring())
            archive << 1 << text;
        else {
            int version = 0;
            archive >> version;
            if (version >= 1)
                archive >> text;
        }
    }
    CString text;
};
IMPLEMENT_SERIAL(ArchiveTestLabel, KxComponent, 0)

namespace {

// Builds one tree for the tests below: panel holds heading, inner and footer, and inner holds
// value and button. Paths such as "inner.value" and the expected listener counts depend on this
// shape.
class KxContainerArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetInteractionState();
        panel = std::make_unique<ArchiveTestPanel>("panel");
        panel->title = "Phase currents";
        panel->setBounds(CRect(10, 20, 410, 320));
        panel->setBackground(0x00C0C0C0);
        // The arguments are rows, columns, horizontal gap and vertical gap. The stream stores the
        // gaps before the rows and columns, as the layout test further down shows.
        panel->setLayout(new KxGridLayout(0, 1, 2, 3));

        auto* heading = new ArchiveTestLabel("heading");
        heading->text = "IA";
        heading->setBounds(CRect(0, 0, 100, 20));
        heading->setForeground(0x000000FF);
        heading->setStretch(2);
        heading->setPrintable(false);
        heading->setEnabled(false);
        panel->add(heading);

        inner = new ArchiveTestPanel("inner");
        inner->setLayout(new KxBorderLayout(5, 6, 7, 8));
        panel->add(inner);
        value = new ArchiveTestLabel("value");
        value->text = "12.5 A";
        // The border layout remembers which component fills a region by its name, so after
        // reading, the Center region must answer "value".
        inner->add(value, "Center");
        button = new KxComponent("button");
        button->setInsets(CRect(1, 1, 2, 2));
        button->setVisible(false);
        inner->add(button, "South");
        panel->add(new KxComponent("footer"));

        // Links inside the tree, one to the tree's root, one that leaves the tree.
        button->addListener(value);
        button->addListener(heading);
        heading->addListener(inner);
        value->addListener(panel.get());
        value->addListener(&outsider);
    }
    // This runs before the fixture's members are destroyed, so the tree still exists while the
    // shared state is reset.
    void TearDown() override { resetInteractionState(); }

    std::vector<BYTE> write()
    {
        // Listeners are stored as numbers, not as objects, so the numbers must be assigned before
        // the tree is written. Without this call the links could not be mapped back by
        // resolveListenerKeys.
        KxComponent::assignListenerKeys(panel.get());
        return writeToBytes(panel.get());
    }

    // "path" of every component under root, listener paths included.
    static std::map<std::string, std::set<std::string>> links(KxContainer* root)
    {
        // Entries are keyed by the bare component name, so names must be unique in the tree.
        // Components without listeners get no entry, and the sets drop the listeners' order, which
        // the caller has to check separately.
        std::map<std::string, std::set<std::string>> result;
        KxVector<KxComponent> all;
        all.addElement(root);
        root->getComponentListAll(all);
        for (KxComponent* c : all)
            for (KxComponent* listener : c->getListeners())
                result[c->getName().str()].insert(listener->getName().str());
        return result;
    }

    // Declared first, so it is constructed before the components and destroyed after them; its
    // check then sees the fixture's whole lifetime.
    ComponentLeakCheck leaks;
    // Declared before panel and so destroyed after it: value still lists this component as a
    // listener while the tree is being torn down.
    KxComponent outsider{"outsider"};
    std::unique_ptr<ArchiveTestPanel> panel;
    // These three point into the tree that panel owns and must not be deleted here.
    ArchiveTestPanel* inner = nullptr;
    ArchiveTestLabel* value = nullptr;
    KxComponent* button = nullptr;
};

// Walks both trees in step and compares each pair of components, then their children by position.
// A fatal assertion leaves only the current call, so the siblings of a mismatched pair are still
// compared.
void expectSameTree(KxComponent* a, KxComponent* b)
{
    ASSERT_STREQ(a->getClassName(), b->getClassName());
    EXPECT_EQ(a->getName(), b->getName());
    EXPECT_EQ(a->getLocation(), b->getLocation());
    EXPECT_EQ(a->getExtents(), b->getExtents());
    EXPECT_EQ(a->getInsets(), b->getInsets());
    EXPECT_EQ(a->getBackground(), b->getBackground());
    EXPECT_EQ(a->getForeground(), b->getForeground());
    EXPECT_EQ(a->flags.getBits(), b->flags.getBits());
    EXPECT_EQ(a->isVisible(), b->isVisible());
    EXPECT_EQ(a->isEnabled(), b->isEnabled());
    EXPECT_EQ(a->getStretch(), b->getStretch());
    EXPECT_EQ(a->getMenu(), b->getMenu());
    auto* ca = dynamic_cast<KxContainer*>(a);
    auto* cb = dynamic_cast<KxContainer*>(b);
    // Either both are containers or neither is; this must be fatal because both pointers are used
    // below once ca is set.
    ASSERT_EQ(ca == nullptr, cb == nullptr);
    if (!ca)
        return;
    // Only the layout's class is compared here. Gaps, columns and regions are left to the calling
    // test.
    EXPECT_STREQ(ca->getLayout()->getClassName(), cb->getLayout()->getClassName());
    // Fatal because the loop indexes b's children with a's count.
    ASSERT_EQ(ca->getComponentCount(), cb->getComponentCount());
    for (int i = 0; i < ca->getComponentCount(); ++i) {
        // The parent pointer is checked on the b side, where it must have been rebuilt during
        // reading.
        EXPECT_EQ(cb->getComponent(i)->getParent(), cb);
        expectSameTree(ca->getComponent(i), cb->getComponent(i));
    }
}

TEST_F(KxContainerArchive, TreeReadsBackWithClassesFieldsOrderAndLinks)
{
    const std::vector<BYTE> bytes = write();
    std::unique_ptr<ArchiveTestPanel> read(readFromBytes<ArchiveTestPanel>(bytes));
    KxComponent::resolveListenerKeys(read.get());

    expectSameTree(panel.get(), read.get());
    EXPECT_EQ(read->title, CString("Phase currents"));
    // The dotted path goes from child to child by name. Casting a null result keeps it null, so
    // the assertion on the next line still catches a missing component.
    auto* readValue = static_cast<ArchiveTestLabel*>(read->findComponent("inner.value"));
    ASSERT_NE(readValue, nullptr);
    EXPECT_EQ(readValue->text, CString("12.5 A"));

    auto* grid = static_cast<KxGridLayout*>(read->getLayout());
    EXPECT_EQ(grid->getColumns(), 1);
    EXPECT_EQ(grid->getVertGap(), 3);
    auto* border = static_cast<KxBorderLayout*>(read->findContainer("inner")->getLayout());
    EXPECT_EQ(border->getRegionName(KxBorderLayout::Center), CString("value"));
    // 8 is the last argument given to inner's layout in SetUp.
    EXPECT_EQ(border->getSouth(), 8);

    // The same links between the components read; the outsider is gone.
    auto expected = links(panel.get());
    // What remains is button to value and heading, heading to inner, and value to panel. The entry
    // for value keeps one name, so it does not turn into an empty set that the read tree's map
    // would lack.
    expected["value"].erase("outsider");
    EXPECT_EQ(links(read.get()), expected);
    KxComponent* readButton = read->findComponent("inner.button");
    ASSERT_EQ(readButton->getListeners().size(), 2);
    EXPECT_EQ(readButton->getListeners()[0], readValue); // order kept
    // value listed the panel first and the outsider second, so dropping the outsider leaves the
    // panel at index 0.
    EXPECT_EQ(readValue->getListeners()[0], read.get());
}

TEST_F(KxContainerArchive, IdentityNumbersAreSmallAndUniqueInTheTree)
{
    // Stale keys from earlier writes are cleared; only listeners get numbers.
    panel->findComponent("footer")->setHashKey(0xDEADBEEF);
    const int assigned = KxComponent::assignListenerKeys(panel.get());
    // SetUp makes five links to five different listeners, but the outsider is not in the tree and
    // gets no number.
    EXPECT_EQ(assigned, 4); // value, heading, inner, panel
    std::set<std::uint32_t> keys;
    KxVector<KxComponent> all;
    all.addElement(panel.get());
    panel->getComponentListAll(all);
    for (KxComponent* c : all) {
        const bool listens = c == value || c->getName() == "heading" || c == inner || c == panel.get();
        if (listens) {
            EXPECT_GE(c->getHashKey(), 1u);
            EXPECT_LE(c->getHashKey(), 4u);
            keys.insert(c->getHashKey());
        } else {
            // Zero stands for "no number": button sends events but listens to nobody, and footer
            // has no links at all.
            EXPECT_EQ(c->getHashKey(), 0u) << c->getName().str();
        }
    }
    // Four different numbers within 1 to 4 means that each of them is used exactly once.
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(outsider.getHashKey(), 0u);
}

TEST_F(KxContainerArchive, UnresolvedTreeHoldsNoLinks)
{
    std::unique_ptr<ArchiveTestPanel> read(readFromBytes<ArchiveTestPanel>(write()));
    // Before the numbers are mapped back nothing points anywhere.
    KxComponent* readButton = read->findComponent("inner.button");
    EXPECT_TRUE(readButton->getListeners().isEmpty());
    // Firing an event at this stage must cope with links that exist only as numbers.
    readButton->actionEvent("safe");
    KxComponent::resolveListenerKeys(read.get());
    EXPECT_EQ(readButton->getListeners().size(), 2);
}

TEST_F(KxContainerArchive, CutStreamFailsCleanlyAtEveryOffset)
{
    const std::vector<BYTE> bytes = write();
    // Taken after writing, so it counts the fixture's own components; every failed read must bring
    // the count back to this value.
    const int before = KxComponent::getInstanceCount();
    // The length stops one byte short of the full stream, so each pass reads a true prefix and
    // must fail, starting with the empty stream.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + long(length));
        bool failed = false;
        try {
            delete readFromBytes<ArchiveTestPanel>(cut);
        } catch (CArchiveException* e) {
            failed = true;
            // Archive exceptions are thrown as pointers, and the handler has to release them with
            // Delete.
            e->Delete();
        }
        EXPECT_TRUE(failed) << "a stream of " << length << " bytes was accepted";
        // Components created before the data ran out must have been freed. Fatal, since one leak
        // would make every later comparison fail too.
        ASSERT_EQ(KxComponent::getInstanceCount(), before) << "after " << length << " bytes";
    }
}

TEST_F(KxContainerArchive, DamagedBytesNeverCrash)
{
    const std::vector<BYTE> bytes = write();
    const int before = KxComponent::getInstanceCount();
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Each byte is tried as all zeros, all ones and with its top bit flipped; 0x05 becomes
        // 0x00, 0xFF and 0x85. A byte that is already 0x00 or 0xFF leaves the stream intact in one
        // pass, so a successful read is allowed.
        for (BYTE replacement : {BYTE(0x00), BYTE(0xFF), BYTE(bytes[at] ^ 0x80)}) {
            std::vector<BYTE> damaged = bytes;
            damaged[at] = replacement;
            try {
                std::unique_ptr<KxContainer> read(readFromBytes<KxContainer>(damaged));
                // A damaged stream may yield a null root without an exception.
                if (read) {
                    KxComponent::resolveListenerKeys(read.get());
                    // Laying out the tree puts damaged but accepted gaps, counts and bounds to
                    // use, beyond merely reading them.
                    read->layoutAll();
                }
            } catch (CException* e) {
                e->Delete();
            }
            // read has gone out of scope by now, so this covers accepted trees as well as refused
            // ones.
            ASSERT_EQ(KxComponent::getInstanceCount(), before) << "byte " << at;
        }
    }
}

// The component's part of an archived object (checked field by field in the
// component's own tests); returns the name and the menu name.
std::pair<std::string, std::string> componentPart(ArchiveBytes& in)
{
    EXPECT_EQ(in.int32(), 2);
    std::string name = in.string();
    // Skips 17 integers, the last being the component's own identity number; the listener count
    // comes next.
    for (int i = 0; i < 2 + 4 + 1 + 4 + 4 + 1 + 1; ++i) // location .. hashKey
        in.int32();
    const int listeners = in.int32();
    // The end check keeps a wrong, huge count from looping past the data.
    for (int i = 0; i < listeners && !in.atEnd(); ++i)
        in.int32();
    return {name, in.string()};
}

TEST_F(KxContainerArchive, ContainerWritesChildrenThenLayoutAfterTheComponentPart)
{
    KxContainer box("box");
    auto* grid = new KxGridLayout(0, 1, 2, 3);
    grid->setDragMode(1);
    box.setLayout(grid);
    box.add(new KxComponent("first"));
    box.add(new ArchiveTestLabel("second"));

    // No numbers are assigned first because nothing in this tree listens. Each read below moves
    // the position forward, so the checks must stay in stream order.
    ArchiveBytes in(writeToBytes(&box));
    EXPECT_EQ(in.classTag(), "KxContainer");
    EXPECT_EQ(componentPart(in), std::make_pair(std::string("box"), std::string("KxContainer")));
    EXPECT_EQ(in.int32(), 1); // container version
    EXPECT_EQ(in.word(), 2u); // child count, then the children from the head
    EXPECT_EQ(in.classTag(), "KxComponent");
    EXPECT_EQ(componentPart(in).first, "first");
    EXPECT_EQ(in.classTag(), "ArchiveTestLabel");
    EXPECT_EQ(componentPart(in).first, "second");
    EXPECT_EQ(in.int32(), 1); // the label's own version and text
    EXPECT_EQ(in.string(), "");
    EXPECT_EQ(in.classTag(), "KxGridLayout");
    const std::int32_t expected[] = {1, 2, 3, 0, 1, 1}; // version, hgap, vgap, rows, cols, drag mode
    for (std::int32_t value : expected)
        EXPECT_EQ(in.int32(), value);
    // The layout is the last thing a container writes; LayoutSlotMustHoldALayout relies on this
    // when it replaces the stream's tail.
    EXPECT_TRUE(in.atEnd());
}

TEST_F(KxContainerArchive, LayoutSlotMustHoldALayout)
{
    // A tree whose layout slot names a component class is refused.
    KxContainer box("box");
    // No layout was set, yet the container writes one of class KxLayout, whose name the search
    // below finds.
    std::vector<BYTE> bytes = writeToBytes(&box);
    const std::string layoutClass = "KxLayout";
    auto at = std::search(bytes.begin(), bytes.end(), layoutClass.begin(), layoutClass.end());
    ASSERT_NE(at, bytes.end());
    // Swap the layout for a plain component written in its place.
    std::vector<BYTE> swapped(bytes.begin(), at - 6);
    KxComponent intruder("intruder");
    CMemFile file;
    {
        // A separate archive has seen no classes yet, so it writes the intruder's class name in
        // full and the bytes make sense when spliced in.
        CArchive archive(&file, CArchive::store);
        archive.WriteObject(&intruder);
        // Closing flushes the archive's buffer into the file, which must happen before the bytes
        // are taken.
        archive.Close();
    }
    const auto& tail = file.GetBytes();
    swapped.insert(swapped.end(), tail.begin(), tail.end());
    bool refused = false;
    try {
        delete readFromBytes<KxContainer>(swapped);
    } catch (CArchiveException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

} // namespace

namespace {

// Geometry no drawing can use is refused with the reader's error; a worksheet
// must also have an area. A component may be a line (zero width or height).
TEST(GeometryFromAnArchive, IsCheckedAgainstTheDrawableRange)
{
    constexpr int big = KxComponent::maximumCoordinate;
    struct Case
    {
        // One geometry with two expected outcomes, for a plain component and for a canvas. In the
        // fourth refused case neither edge exceeds the limit, but the width is big - (-big), twice
        // the limit. The last case shows that a plain component accepts a negative height too.
        CPoint location;
        CRect extents;
        bool componentRead;
        bool canvasRead;
    };
    const Case cases[] = {
        {{8, 8}, {0, 0, 1152, 864}, true, true},
        {{0, 0}, {0, 0, INT_MAX, 100}, false, false},
        {{0, 0}, {0, 0, 100, INT_MAX}, false, false},
        {{INT_MIN, 0}, {0, 0, 10, 10}, false, false},
        {{0, 0}, {-big, 0, big, 10}, false, false},
        {{0, 0}, {0, 0, 0, 100}, true, false},
        {{0, 0}, {0, 0, 100, -5}, true, false},
    };
    // Writes the object, reads it back as T and tells whether that succeeded. typeTag only carries
    // the type; it is a null pointer and is never dereferenced.
    auto reads = [](KxComponent& written, auto* typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        try {
            delete readFromBytes<T>(writeToBytes(&written));
            return true;
        } catch (CArchiveException* e) {
            // Zero-filled so that the search below sees a terminated string even if no message is
            // written. The text is a local copy, so it can still be checked after the exception is
            // deleted.
            char text[256] = {};
            e->GetErrorMessage(text, sizeof text);
            e->Delete();
            // The refusal must come from the geometry check; another archive error, such as an
            // early end of data, would not mention a range or size.
            EXPECT_TRUE(std::strstr(text, "range") || std::strstr(text, "size")) << text;
            return false;
        }
    };
    for (const Case& c : cases) {
        KxComponent component("piece");
        component.setLocation(c.location);
        component.setExtents(c.extents);
        EXPECT_EQ(reads(component, static_cast<KxComponent*>(nullptr)), c.componentRead)
            << c.extents.right << " x " << c.extents.bottom;
        KxCanvas canvas;
        canvas.setLocation(c.location);
        canvas.setExtents(c.extents);
        EXPECT_EQ(reads(canvas, static_cast<KxCanvas*>(nullptr)), c.canvasRead)
            << c.extents.right << " x " << c.extents.bottom;
    }
}

} // namespace
