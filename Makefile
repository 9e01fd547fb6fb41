# Thin front over CMake. `make demo` and `make test` are all a newcomer needs.
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
VST_DIR ?= $(HOME)/.vst
DEMO_KIT = $(BUILD)/examples/demo-kit

.PHONY: all deps configure build test demo install clean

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

# The groove through the installed kit: demo.wav (a stereo mix to listen to),
# demo.png (every output pair) from the eight outputs in $(BUILD)/demo-outputs.wav,
# the kit as a bank any VST host can open, $(DEMO_KIT)/demo-kit.fxb, and editor.png,
# the plug-in's window on the kit.
demo: install
	@$(BUILD)/tbx-render --kit $(DEMO_KIT)/kit.txt --midi $(DEMO_KIT)/groove.mid \
	  -o $(BUILD)/demo-outputs.wav --save-bank $(DEMO_KIT)/demo-kit.fxb >/dev/null
	@$(BUILD)/tbx-waveform $(BUILD)/demo-outputs.wav demo.png --labels "master,sub 1,sub 2,sub 3"
	@$(BUILD)/tbx-render --kit $(DEMO_KIT)/kit.txt --midi $(DEMO_KIT)/groove.mid \
	  -o demo.wav --mix --format 16
	@$(BUILD)/tbx-snapshot --kit $(DEMO_KIT)/kit.txt --select 2 -o editor.png >/dev/null
	@echo "Wrote demo.wav, its picture demo.png, and the editor on the demo kit, editor.png"

clean:
	rm -rf $(BUILD)
