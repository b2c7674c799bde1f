/*
 * A named, persistent object whose formula hook is empty; storing and loading exchange the base
 * object's data and then one version word.
 */
#include "records/KxEquation.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(KxEquation, KxObject, 0)

namespace {
constexpr int equationVersion = 1;
}

KxEquation::KxEquation() : name("KxEquation") {}

KxEquation::KxEquation(const KxEquation& other) : KxObject(other), name(other.name) {}

KxEquation& KxEquation::operator=(const KxEquation& other)
{
    if (this != &other) {
        copy(other);
        name = other.name;
    }
    return *this;
}

KxEquation::~KxEquation() = default;

void KxEquation::Serialize(CArchive& archive)
{
    KxObject::Serialize(archive);
    if (archive.IsStoring()) {
        archive << equationVersion;
        return;
    }
    // The word is read though its value is not used, so that the archive stands at the next
    // object's data.
    int version = 0;
    archive >> version;
}

void KxEquation::applyEquation(double**, double**, int, int) {}
