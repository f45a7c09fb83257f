// The file tools folder's chief header: program loaders, the symbol-file reader, dump
// tools, exporters and the memory monitor.
#pragma once

#include "filetools/dump_tools.h"
#include "filetools/exporters.h"
#include "filetools/loader_stubs.h"
#include "filetools/monitor.h"
#include "filetools/rom_loader.h"
#include "filetools/symbol_file.h"
