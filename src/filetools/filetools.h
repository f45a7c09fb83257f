// The file tools folder's chief header: program loaders (and, beside them, the dump tools
// and exporters).
#pragma once

#include "filetools/loader_stubs.h"
#include "filetools/rom_loader.h"
