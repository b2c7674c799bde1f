/*
 * Registers the base meter for serialization; its processing hook ignores the curves.
 */
#include "graphs/KxGraphMeter.h"

IMPLEMENT_SERIAL(KxGraphMeter, KxPanel, 0)

KxGraphMeter::KxGraphMeter() : KxPanel("KxGraphMeter") {}

KxGraphMeter::~KxGraphMeter() = default;

void KxGraphMeter::processData(KxVector<KxCurve>&, double, double) {}
