# The WebAssembly build (Emscripten), included by CMakeLists.txt:
#   emcmake cmake -S . -B build-web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-web-obj
# (scripts/web-build.sh does this and lays out the site in build-web/.)
#
# `vireo` becomes vireo.js, vireo.wasm and vireo.data: a module that the page creates with
# createVireo({terminal, arguments}), drawing into the xterm.js Terminal it is given
# (src/platform/web/). Its working folder is /vireo in memory, holding the example ROMs
# and their symbol files at start. It also exports vireo_assemble, the assembler for sources the user puts there.
# `vireo-asm` becomes a program for node that reads and writes the real files, so that the
# examples are assembled by the same code as on every other system.

# node, which runs this build's programs. emcmake names it with an option for threads that
# today's node refuses (--experimental-wasm-threads): node alone does.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 vireo_node)

# Emscripten's JavaScript optimizer needs the acorn module; Debian's node-acorn puts it in
# /usr/share/nodejs, where node looks when NODE_PATH names that folder.
execute_process(COMMAND ${vireo_node} -e "require('acorn')"
                RESULT_VARIABLE vireo_acorn_missing OUTPUT_QUIET ERROR_QUIET)
if(vireo_acorn_missing)
  message(FATAL_ERROR "node finds no acorn module, which emcc needs: install node-acorn "
                      "(scripts/install-deps.sh --web) and set NODE_PATH=/usr/share/nodejs")
endif()

target_sources(vireo PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/web_assembler.cpp)
target_link_libraries(vireo PRIVATE vireo_asm)

# The example ROMs and their symbol files, copied into one folder that becomes the working
# folder's first files.
set(vireo_web_files ${CMAKE_BINARY_DIR}/web-files)
set(vireo_web_staged)
foreach(example_file ${example_roms} ${example_symbols})
  get_filename_component(file_name ${example_file} NAME)
  add_custom_command(OUTPUT ${vireo_web_files}/${file_name}
    COMMAND ${CMAKE_COMMAND} -E copy ${example_file} ${vireo_web_files}/${file_name}
    DEPENDS ${example_file}
    VERBATIM)
  list(APPEND vireo_web_staged ${vireo_web_files}/${file_name})
endforeach()
add_custom_target(vireo_web_files DEPENDS ${vireo_web_staged})
add_dependencies(vireo vireo_web_files)

set(vireo_web_pre_js ${CMAKE_SOURCE_DIR}/src/platform/web/web_terminal.js)
set_property(TARGET vireo APPEND PROPERTY LINK_DEPENDS ${vireo_web_pre_js} ${vireo_web_staged})
# Asyncify lets a key wait or a sleep return to the browser and resume where it was; its
# stack holds the suspended calls' locals. The runtime ends when main returns, so that the
# page hears of it (onExit). No closure compiler: Debian's is too old for this emcc.
target_link_options(vireo PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXPORT_NAME=createVireo -sENVIRONMENT=web
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,lengthBytesUTF8,stringToUTF8
  "SHELL:--pre-js ${vireo_web_pre_js}"
  "SHELL:--preload-file ${vireo_web_files}@/vireo"
  --closure=0)

# Node runs the assembler on the build's files (the toolchain makes node the emulator that
# runs this build's programs); it compiles the module at once, from the file beside it.
set_target_properties(vireo-asm PROPERTIES CROSSCOMPILING_EMULATOR ${vireo_node})
target_link_options(vireo-asm PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)
