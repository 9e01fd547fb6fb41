# Thin front over CMake. `make demo` and `make test` are all a newcomer needs.
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
VST_DIR ?= $(HOME)/.vst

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

demo: install

clean:
	rm -rf $(BUILD)
