# Set-up, build and test of Kv Interface Setup on Debian 12.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build, the tests and the screenshots need.
PACKAGES := cmake g++ make ccache pkg-config libgtest-dev qt6-base-dev libgl-dev libx11-dev \
            libxkbcommon-dev fonts-liberation fonts-dejavu-core xvfb xauth x11-utils clang-format \
            libcli11-dev nlohmann-json3-dev
# Only `make screenshot` needs these.
SCREENSHOT_PACKAGES := imagemagick
# Only `make fuzz` needs these.
FUZZ_PACKAGES := clang libclang-rt-dev
# The Windows build (MinGW-w64, posix threads) and Wine to run it.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64 wine64 wine
WIN_BUILD ?= build-windows
WIN_CMAKE_ARGS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKV_BUILD_GUI=OFF \
                  -DCMAKE_BUILD_TYPE=Release -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
# The program for Windows: against qtbase for MinGW (make windows-qt), with Debian's Qt tools.
KV_QT_MINGW ?= $(HOME)/.cache/kv-qt-mingw-6.4.2
WIN_GUI_BUILD ?= build-windows-gui
WIN_GUI_CMAKE_ARGS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKV_BUILD_GUI=ON \
                      -DKV_QT_MINGW=$(KV_QT_MINGW) -DQT_HOST_PATH=/usr \
                      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DKV_PRINT_GUIDE=OFF \
                      -DCMAKE_BUILD_TYPE=Release -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
# Only `make test-windows-gui` needs these: it drives the programs through X.
WINDOWS_GUI_PACKAGES := xdotool imagemagick
# The packages: the Debian package and its checks, the MSI, and the clean systems they are tried on.
DEB_PACKAGES := dpkg-dev lintian appstream desktop-file-utils
MSI_PACKAGES := wixl
TEST_PACKAGES := mmdebstrap $(WINDOWS_PACKAGES) $(MSI_PACKAGES) msitools
# A release: optimised, with no tests, installed under /usr.
RELEASE_BUILD ?= build-release
RELEASE_CMAKE_ARGS := -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr

# Tests that talk to X run under a private X server when there is no display. The shell decides
# when the recipe runs, not make when it reads this file: `make deps` may have installed
# xvfb-run only moments before.
XRUN = $$(if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then echo xvfb-run -a; fi)

# The builds below run make again (through cmake): no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test run screenshot guide-pictures sanitize sanitize-thread fuzz format \
        format-check clean windows-deps windows test-windows windows-qt windows-gui \
        test-windows-gui test-windows-gui-suite deb release test-packages

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	    | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	$(XRUN) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Only the program is built, not the tests.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target kv-interface-setup
	$(BUILD)/src/app/kv-interface-setup

# docs/main-window.png: the main window with a filled channel grid, on a private X server.
screenshot: build
	@command -v import >/dev/null || $(SUDO) apt-get install -y --no-install-recommends $(SCREENSHOT_PACKAGES)
	xvfb-run -a -s "-screen 0 1280x1024x24" tools/screenshot/main_window.sh \
	  $(BUILD)/src/app/kv-interface-setup docs/main-window.png tools/screenshot/filled_grid.vlmw_kv

# docs/guide/*.png: the pictures of the user's guide, drawn from the real windows offscreen. The
# build prints docs/users-guide.md with them into the guide that Help > User's Guide opens.
guide-pictures: configure
	cmake --build $(BUILD) -j $(JOBS) --target kv-guide-pictures
	$(BUILD)/tools/screenshot/kv-guide-pictures docs/guide tools/screenshot/filled_grid.vlmw_kv

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_ARGS="-DKV_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug"

# The tests of our threads under ThreadSanitizer: the driver's writer thread and the side-by-side
# search (comm), the monitor thread and its hand-over of the port (readings), kvctl over them,
# and the Monitor Readings window's test, offscreen: the window's monitor thread, the port lent
# to Find and taken back, and Save as CSV. Only their programs are built. Races inside Qt, which
# is not built with the sanitizer, are suppressed in tests/support/thread_sanitizer.supp.
TSAN_LABELS := comm readings kvctl
space := $(subst ,, )
TSAN_GUI_TESTS := view_monitor_kvsim_test
TSAN_GUI_SUITES := MonitorWindowKvsim
sanitize-thread: deps
	cmake -S . -B build-tsan -DKV_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug -DKV_PRINT_GUIDE=OFF
	cmake --build build-tsan -j $(JOBS) --target $(addprefix tests_,$(TSAN_LABELS)) $(TSAN_GUI_TESTS)
	export QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS="suppressions=$(CURDIR)/tests/support/thread_sanitizer.supp $$TSAN_OPTIONS"; \
	failed=0; \
	$(XRUN) ctest --test-dir build-tsan --output-on-failure -j $(JOBS) \
	  -L '^($(subst $(space),|,$(TSAN_LABELS)))$$' || failed=1; \
	ctest --test-dir build-tsan --output-on-failure \
	  -R '^($(subst $(space),|,$(TSAN_GUI_SUITES)))\.' || failed=1; \
	exit $$failed

# libFuzzer targets, built with clang under ASan and UBSan. Run one with e.g.
#   build-fuzz/fuzz/fuzz_setup_file -max_total_time=300 build-fuzz/corpus/setup_file fuzz/corpus/setup_file
# New inputs go to the first folder, in the build tree; fuzz/corpus keeps only small seeds.
# The sanitizer and fuzzer runtimes are only a recommendation of clang, so they are named.
fuzz:
	$(MAKE) deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"
	cmake -S . -B build-fuzz -DKV_FUZZ=ON -DKV_BUILD_GUI=OFF -DCMAKE_CXX_COMPILER=clang++ \
	  -DKV_SANITIZE=address,undefined
	cmake --build build-fuzz -j $(JOBS) --target kv_fuzzers
	mkdir -p $(patsubst fuzz/corpus/%,build-fuzz/corpus/%,$(wildcard fuzz/corpus/*))

# Windows: kvctl.exe and every test that needs no GUI, cross-built and run under Wine with one
# wineserver for the run. The end-to-end test drives kvctl.exe against the Linux simulator on a
# COM port of Wine's prefix.
windows-deps:
	$(MAKE) deps PACKAGES="$(PACKAGES) $(WINDOWS_PACKAGES)"

test-windows: windows-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target kvsim
	cmake -S . -B $(WIN_BUILD) $(WIN_CMAKE_ARGS) -DKV_HOST_KVSIM=$(abspath $(BUILD))/tools/kvsim/kvsim
	cmake --build $(WIN_BUILD) -j $(JOBS)
	tools/windows/wine_tests.sh $(WIN_BUILD) -j $(JOBS)

# qtbase for MinGW (Core, Gui, Widgets, the windows platform plugin) built from Debian's own
# source package into ~/.cache/kv-qt-mingw-6.4.2, reused when it is there. Not part of CI: a cold
# build takes long.
windows-qt:
	JOBS=$(JOBS) tools/windows/build_qt_mingw.sh $(KV_QT_MINGW)

# dist/windows/kvctl.exe: one static executable, no DLLs beside it.
windows: windows-deps
	cmake -S . -B $(WIN_BUILD) $(WIN_CMAKE_ARGS)
	cmake --build $(WIN_BUILD) -j $(JOBS) --target kvctl
	mkdir -p dist/windows
	x86_64-w64-mingw32-strip -o dist/windows/kvctl.exe $(WIN_BUILD)/tools/kvctl/kvctl.exe

# dist/windows: the program against that Qt, with its DLLs, plugins and guide beside it, and
# kvctl.exe. The guide is the Linux build's: printed under Wine, its text would reach the PDF
# without fonts.
windows-gui: windows windows-qt
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target users_guide
	cmake -S . -B $(WIN_GUI_BUILD) $(WIN_GUI_CMAKE_ARGS)
	cmake --build $(WIN_GUI_BUILD) -j $(JOBS) --target kv-interface-setup
	tools/windows/deploy_gui.sh $(WIN_GUI_BUILD) $(KV_QT_MINGW) \
	  $(BUILD)/src/app/Tallwyn_Kv_Interface_Users_Guide.pdf dist/windows
	cp CHANGELOG.md dist/windows/

# The Windows program under Wine and Xvfb, driven through X as a user would, beside the Linux
# program for the same keys and against kvsim on a COM port; docs/windows-main-window.png is
# its picture.
test-windows-gui: windows-gui
	$(MAKE) deps PACKAGES="$(PACKAGES) $(WINDOWS_PACKAGES) $(WINDOWS_GUI_PACKAGES)"
	cmake --build $(BUILD) -j $(JOBS) --target kv-interface-setup kvctl kvsim
	tools/windows/gui_smoke_test.sh dist/windows $(BUILD) $(WIN_GUI_BUILD) \
	  docs/windows-main-window.png

# Every test of the Windows program's build, the GUI tests with them, under Wine on a private
# 800x600 screen, the size of the tests' small-screen checks. One test at a time: under Wine the
# programs that some tests start come up late while another test draws. Not part of CI either.
test-windows-gui-suite: windows-gui
	cmake --build $(WIN_GUI_BUILD) -j $(JOBS)
	xvfb-run -a -s "-screen 0 800x600x24" tools/windows/wine_tests.sh $(WIN_GUI_BUILD)

# $(BUILD)/kv-interface-setup_VERSION_amd64.deb: what `cmake --install` installs, stripped, under
# /usr; then lintian and the software catalogue's validator on it (packaging/check_deb.sh).
deb: configure
	$(MAKE) deps PACKAGES="$(PACKAGES) $(DEB_PACKAGES)"
	cmake --build $(BUILD) -j $(JOBS)
	rm -f $(BUILD)/kv-interface-setup_*.deb
	cd $(BUILD) && cpack -G DEB
	packaging/check_deb.sh $(BUILD)/kv-interface-setup_*_amd64.deb

# dist/release: the Debian package, the Windows installer, the portable zip and SHA256SUMS. The
# Linux build is optimised and has no tests; the Windows program folder is made again from
# nothing, so that it holds only what `make windows-gui` lays out (packaging/release.sh).
release:
	$(MAKE) deb BUILD=$(RELEASE_BUILD) CMAKE_ARGS="$(RELEASE_CMAKE_ARGS)"
	rm -rf dist/windows
	$(MAKE) windows-gui BUILD=$(RELEASE_BUILD) CMAKE_ARGS="$(RELEASE_CMAKE_ARGS)"
	$(MAKE) deps PACKAGES="$(PACKAGES) $(MSI_PACKAGES)"
	packaging/release.sh $(RELEASE_BUILD) dist/windows dist/release

# The release tried on clean systems as users install it: the Debian package with apt-get in a
# Debian 12 root that mmdebstrap makes from this machine's package sources, and the installer
# with msiexec in a new Wine prefix.
test-packages: release
	$(MAKE) deps PACKAGES="$(PACKAGES) $(TEST_PACKAGES)"
	packaging/debian/test_clean_root.sh dist/release/kv-interface-setup_*_amd64.deb
	packaging/windows/test_msi_wine.sh dist/release/kv-interface-setup-*-windows-x64.msi dist/windows

SOURCES = $(shell find src tools tests fuzz bench -name '*.cpp' -o -name '*.h')

format:
	clang-format -i $(SOURCES)

# Fails on any file that `make format` would change.
format-check: deps
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build build-asan build-tsan build-fuzz $(WIN_BUILD) $(WIN_GUI_BUILD) dist
