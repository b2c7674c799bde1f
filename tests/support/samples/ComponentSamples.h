/*
 * Sets and checks state that several samples have in common: the component fields, the layout
 * gaps, and a container's child and layout. Each group is a template on the sample's class, so a
 * sample passes an instance to apply, and the steps join its list in call order.
 */
#pragma once
// Field groups that the samples of derived classes share.
#include "framework/KxComponent.h"
#include "framework/KxContainer.h"
#include "framework/KxLayout.h"
#include "tests/support/PersistentSamples.h"

namespace wavemill_test {

// Every persisted field of KxComponent away from its default.
template <class T>
void componentFields(Sample<T>& s)
{
    s.field("name", &KxComponent::name, CString("Feeder 7"))
        .field("location", &KxComponent::location, CPoint(13, 21))
        .field("extents", &KxComponent::extents, CRect(0, 0, 173, 61))
        .field("visible", &KxComponent::visible, false)
        .field("enabled", &KxComponent::enabled, false)
        .field("foreground", &KxComponent::foreground, COLORREF(0x00123456))
        .field("background", &KxComponent::background, COLORREF(0x00654321))
        .field("commandId", &KxComponent::commandId, 40123)
        .field("insets", &KxComponent::insets, CRect(1, 2, 3, 4))
        .field("flags", &KxComponent::flags, KxBitSet(0x5A5))
        .field("menuName", &KxComponent::menuName, CString("CURVE_MENU"))
        .with([](T& c) { c.setStretch(1); },
              [](const T& c, const std::string& how) {
                  // A new component supplies the default, so the check passes when the stretch
                  // differs from it and no default has to be written down here.
                  KxComponent fresh;
                  EXPECT_NE(fresh.getStretch(), c.getStretch()) << how << ": stretch back at its default";
              });
}

// The gaps of KxLayout.
template <class T>
void layoutFields(Sample<T>& s)
{
    s.field("hgap", &KxLayout::hgap, 7).field("vgap", &KxLayout::vgap, 9);
}

// A container's own state: one child and a layout of its own.
template <class T>
void containerChildren(Sample<T>& s)
{
    s.with(
        [](T& c) {
            auto* child = new KxComponent;
            child->name = "child A";
            c.add(child);
            auto* layout = new KxLayout(11, 13);
            c.setLayout(layout);
        },
        [](const T& c, const std::string& how) {
            // ASSERT leaves the lambda at once, so a missing child or layout is reported before
            // getComponent(0) or the layout pointer is used.
            ASSERT_EQ(1, c.getComponentCount()) << how << ": children lost";
            EXPECT_EQ(CString("child A"), c.getComponent(0)->name) << how;
            ASSERT_NE(nullptr, c.getLayout()) << how;
            EXPECT_EQ(11, c.getLayout()->hgap) << how << ": layout lost";
            EXPECT_EQ(13, c.getLayout()->vgap) << how << ": layout lost";
        });
}

} // namespace wavemill_test
