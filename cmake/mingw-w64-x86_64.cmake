# Cross build for 64-bit Windows with MinGW-w64. The -posix compilers are the ones whose C++
# library has std::thread; tests and tools run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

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
