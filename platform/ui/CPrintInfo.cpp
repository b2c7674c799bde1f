#include "platform/ui/CPrintInfo.h"

#include "platform/ui/CPrintDialog.h"

CPrintInfo::CPrintInfo() = default;

CPrintInfo::~CPrintInfo() = default;
