# Cross build for 64-bit Windows with MinGW-w64; tests and tools run under Wine.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)

# The program itself builds against a Qt built for MinGW (make windows-qt), named by KV_QT_MINGW.
# Qt's DLLs use the compiler's runtime DLLs, so the programs that load them do too; without Qt
# every program is one executable, with no libstdc++, libgcc or winpthread DLLs beside it.
if(KV_QT_MINGW)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KV_QT_MINGW})
  set(KV_WINE_PATH "WINEPATH=Z:${KV_QT_MINGW}/bin")
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(KV_WINE_PATH "")
endif()

# Wine runs the test programs, with a prefix of its own in the build folder and no prompts.
find_program(KV_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(KV_WINE NAMES wine64 wine)
if(KV_WINE)
  set(KV_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the test runs")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${KV_WINEPREFIX} WINEDEBUG=-all
      "WINEDLLOVERRIDES=mscoree,mshtml=" ${KV_WINE_PATH} ${KV_WINE})
endif()

# Header-only libraries of the build machine, found without their own package files.
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/host-packages CACHE PATH "")
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/host-packages CACHE PATH "")
