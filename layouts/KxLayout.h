#pragma once
// The layout base sits in the framework, which owns one per container; code that
// builds or derives layouts includes it from here.
#include "framework/KxLayout.h"
