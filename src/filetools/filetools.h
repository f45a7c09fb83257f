// The file tools folder's chief header: program loaders, dump tools and exporters.
#pragma once

#include "filetools/dump_tools.h"
#include "filetools/exporters.h"
#include "filetools/loader_stubs.h"
#include "filetools/rom_loader.h"
