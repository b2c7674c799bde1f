/*
 * Manages the curves of a panel around one index, which counts curves rather than children. Adding
 * a curve makes it the active one, and activation moves it to the head, so the index goes back to
 * 0; removal only pulls the index into range. Events sent by the curves pass through onCommand,
 * which activates the sender first and then reports upwards through actionEvent.
 */
#include "graphs/KxCurveClient.h"

#include "foundation/KxBitSet.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "layouts/KxFormLayout.h"
#include "layouts/KxLayout.h"
#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxCurveClient, KxPanel, 0)

namespace {
constexpr int kCurveClientVersion = 3;
}

KxCurveClient::KxCurveClient()
    : KxPanel("client"), activeIndex(0), maximumCurves(1), minimumCurves(0), autoColoring(true), showIcons(true),
      showBorders(false)
{
}

KxCurveClient::~KxCurveClient() = default;

void KxCurveClient::create()
{
    KxPanel::create();
    setName("client");
    setLayout(new KxFormLayout(0, 0));
}

void KxCurveClient::doLayout() { KxContainer::doLayout(); }

CSize KxCurveClient::getMinimumSize()
{
    // Whatever the layout reports, the panel asks for at least four grid units by one, so it keeps
    // a usable area even without a layout.
    const int g = KxCanvas::getDotsPerGrid();
    CSize size = getLayout() ? getLayout()->minimumLayoutSize(this) : CSize(0, 0);
    return CSize(std::max<int>(size.cx, 4 * g), std::max<int>(size.cy, g));
}

CSize KxCurveClient::getPreferredSize() { return getMinimumSize(); }

void KxCurveClient::setMaximumCurves(int n)
{
    if (n >= 1 && n <= 32)
        maximumCurves = n;
}

void KxCurveClient::setMinimumCurves(int n)
{
    // A value outside the range is ignored, not clamped. The check uses the current maximum, so
    // raise that first: with the initial maximum of 1, asking for a minimum of 3 changes nothing.
    if (n >= 0 && n <= maximumCurves)
        minimumCurves = n;
}

bool KxCurveClient::canContain(KxComponent* c)
{
    return dynamic_cast<KxCurve*>(c) != nullptr && getComponentCount() < maximumCurves;
}

void KxCurveClient::getCurveList(KxVector<KxCurve>& list) const
{
    for (int i = 0; i < getComponentCount(); ++i)
        if (auto* curve = dynamic_cast<KxCurve*>(getComponent(i)))
            list.addElement(curve);
}

KxCurve* KxCurveClient::getActiveCurve() const
{
    KxVector<KxCurve> curves;
    getCurveList(curves);
    // The index can come straight from an archive, so it is checked against the curves present; an
    // empty panel gives null.
    if (curves.size() == 0 || activeIndex < 0 || activeIndex >= curves.size())
        return nullptr;
    return curves.elementAt(activeIndex);
}

void KxCurveClient::setActiveCurve(KxCurve* curve)
{
    KxVector<KxCurve> curves;
    getCurveList(curves);
    if (!curve || !curves.contains(curve))
        return;
    // Look up the previous curve before toHead: the index refers to the old order and would name a
    // different curve afterwards. Activating C while A is active unchecks A, checks C and leaves C
    // first with index 0.
    KxCurve* previous = getActiveCurve();
    if (previous && previous != curve)
        previous->setChecked(false);
    curve->setChecked(true);
    toHead(curve);
    activeIndex = 0;
    layoutAll();
    invalidate(true);
}

void KxCurveClient::componentAdded(KxComponent* c)
{
    KxPanel::componentAdded(c);
    if (auto* curve = dynamic_cast<KxCurve*>(c)) {
        curve->setBorder(showBorders);
        curve->setIconVisible(showIcons);
        // The new curve starts unchecked; setActiveCurve then checks it and unchecks the one that
        // was active.
        curve->setChecked(false);
        setActiveCurve(curve);
    }
    actionEvent("component_added");
}

void KxCurveClient::componentRemoved(KxComponent* c)
{
    KxPanel::componentRemoved(c);
    KxVector<KxCurve> curves;
    getCurveList(curves);
    if (auto* curve = dynamic_cast<KxCurve*>(c); curve && curves.size() > 0)
        curve->setBorder(true);
    // With index 2 and two curves left the index becomes 1; with none left it becomes 0, never -1.
    if (activeIndex >= curves.size())
        activeIndex = std::max(0, curves.size() - 1);
    actionEvent("component_removed");
}

bool KxCurveClient::onCommand(KxEvent& e)
{
    auto* curve = dynamic_cast<KxCurve*>(e.source);
    if (e.code == 0 && curve && !e.action.isEmpty()) {
        if (e.action == "activate") {
            setActiveCurve(curve);
            actionEvent("component_activated");
            repaint();
            return true;
        }
        const bool all = e.action == "CLIP.ALL";
        if (all || e.action == "CLIP.RANGE") {
            // Activation comes before the command goes out, so a receiver that asks for the active
            // curve gets the one the user acted on.
            setActiveCurve(curve);
            // The rewritten kind and code go into a copy, which leaves the caller's event as it
            // arrived.
            KxEvent command(e);
            command.action = e.action;
            command.kind = KxEvent::COMMAND;
            command.code = all ? CLIP_ALL_COMMAND : CLIP_RANGE_COMMAND;
            command.source = curve;
            actionEvent(command);
            repaint();
            return true;
        }
    }
    return KxPanel::onCommand(e);
}

void KxCurveClient::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        // The reading branch below must take these values in the same order. New data needs a
        // higher version number and its own check there.
        archive << kCurveClientVersion << activeIndex << maximumCurves << minimumCurves;
        KxBitSet bits;
        bits.set(0, autoColoring);
        bits.set(1, showIcons);
        bits.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    if (version > 0)
        archive >> activeIndex >> maximumCurves >> minimumCurves;
    // Version 1 ends after the three integers, version 2 adds the bit set with automatic
    // colouring, and version 3 gives bit 1 its meaning. Reading a version 2 archive therefore
    // leaves showIcons at its present value.
    if (version > 1) {
        KxBitSet bits;
        bits.readObject(archive);
        autoColoring = bits.isSet(0);
        if (version > 2)
            showIcons = bits.isSet(1);
    }
}

void KxCurveClient::copy(const KxObject& other)
{
    KxPanel::copy(other);
    if (const auto* client = dynamic_cast<const KxCurveClient*>(&other)) {
        activeIndex = client->activeIndex;
        maximumCurves = client->maximumCurves;
        minimumCurves = client->minimumCurves;
        autoColoring = client->autoColoring;
        showIcons = client->showIcons;
    }
}
