# Thin front over CMake. `make demo` and `make test` are all a newcomer needs.
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
VST_DIR ?= $(HOME)/.vst
LV2_DIR ?= $(HOME)/.lv2
LV2_BUNDLE = tamborix.lv2
DEMO_KIT = $(BUILD)/examples/demo-kit

WIN_BUILD ?= build-win
# The Windows tests run in a wine prefix of their own, never the user's ~/.wine.
WIN_TEST_ENV = WINEPREFIX=$(abspath $(WIN_BUILD))/wine-prefix WINEDEBUG=-all DISPLAY=

.PHONY: all deps configure build test demo kit-demo install clean windows windows-test

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	@mkdir -p $(VST_DIR)
	@cp $(BUILD)/tamborix.so $(VST_DIR)/tamborix.so
	@echo "Installed the plug-in as $(VST_DIR)/tamborix.so"
	@# The bundle is copied beside the old one and renamed over it, so a host never finds
	@# half of one, nor the old one's files beside the new.
	@mkdir -p $(LV2_DIR)
	@rm -rf $(LV2_DIR)/.$(LV2_BUNDLE).new $(LV2_DIR)/.$(LV2_BUNDLE).old
	@cp -r $(BUILD)/$(LV2_BUNDLE) $(LV2_DIR)/.$(LV2_BUNDLE).new
	@if [ -e $(LV2_DIR)/$(LV2_BUNDLE) ]; then \
	  mv $(LV2_DIR)/$(LV2_BUNDLE) $(LV2_DIR)/.$(LV2_BUNDLE).old; fi
	@mv $(LV2_DIR)/.$(LV2_BUNDLE).new $(LV2_DIR)/$(LV2_BUNDLE)
	@rm -rf $(LV2_DIR)/.$(LV2_BUNDLE).old
	@echo "Installed the LV2 plug-in as $(LV2_DIR)/$(LV2_BUNDLE)"

# The groove through the installed kit: demo.wav (a stereo mix to listen to),
# demo.png (every output pair) from the eight outputs in $(BUILD)/demo-outputs.wav,
# the kit as a bank any VST host can open, $(DEMO_KIT)/demo-kit.fxb, and editor.png,
# the plug-in's window on the kit; with Debian's Hydrogen kits installed, editor-kit.png,
# the window on one chosen at its load button.
demo: install
	@$(BUILD)/tbx-render --kit $(DEMO_KIT)/kit.txt --midi $(DEMO_KIT)/groove.mid \
	  -o $(BUILD)/demo-outputs.wav --save-bank $(DEMO_KIT)/demo-kit.fxb >/dev/null
	@$(BUILD)/tbx-waveform $(BUILD)/demo-outputs.wav demo.png --labels "master,sub 1,sub 2,sub 3"
	@$(BUILD)/tbx-render --kit $(DEMO_KIT)/kit.txt --midi $(DEMO_KIT)/groove.mid \
	  -o demo.wav --mix --format 16
	@$(BUILD)/tbx-snapshot --kit $(DEMO_KIT)/kit.txt --select 2 -o editor.png >/dev/null
	@echo "Wrote demo.wav, its picture demo.png, and the editor on the demo kit, editor.png"
	@if [ -f "$(HYDROGEN_KIT)/drumkit.xml" ]; then \
	  $(BUILD)/tbx-snapshot --choose "$(HYDROGEN_KIT)/drumkit.xml" --select 7 -o editor-kit.png \
	    >/dev/null && echo "Wrote editor-kit.png, the editor on $(HYDROGEN_KIT) as chosen in it"; fi

# An installed Hydrogen kit imported into $(BUILD)/kits/imported and the demo groove
# played on it: kit-demo.wav (32-bit float, as real kits mix above full scale).
HYDROGEN_KIT ?= /usr/share/hydrogen/data/drumkits/GMRockKit
kit-demo: build
	@$(BUILD)/tbx-kit import "$(HYDROGEN_KIT)" -o $(BUILD)/kits/imported --rate 44100 --force
	@$(BUILD)/tbx-render --kit $(BUILD)/kits/imported/kit.txt --midi $(DEMO_KIT)/groove.mid \
	  -o kit-demo.wav --mix >/dev/null
	@echo "Wrote kit-demo.wav: the demo groove on $(HYDROGEN_KIT)"

# The Windows plug-in, $(WIN_BUILD)/tamborix.dll, and its tests, cross-built with mingw-w64.
windows: deps
	@scripts/install-deps.sh scripts/debian-packages.txt scripts/debian-packages-windows.txt
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  $(CMAKE_ARGS) >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

# Its suite under wine.
windows-test: windows
	@$(WIN_TEST_ENV) scripts/wine-prefix.sh $(WIN_BUILD)/wine-prefix
	@$(WIN_TEST_ENV) scripts/wine-prefix.sh $(WIN_BUILD)/wine-prefix-windowed
	@# One wine server for the whole run (started per test, it costs seconds each time),
	@# with wine's own services started before ctest: they would hold its output pipes open.
	@$(WIN_TEST_ENV) wineserver --persistent
	@$(WIN_TEST_ENV) wine cmd /c exit >/dev/null 2>&1
	@$(WIN_TEST_ENV) ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS); \
	  status=$$?; $(WIN_TEST_ENV) wineserver --kill; exit $$status

clean:
	rm -rf $(BUILD) $(WIN_BUILD)
