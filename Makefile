# Korventa: build, run and test from Linux (cross-built with mingw-w64, run under Wine).
# Two builds from one source, each in a tree of its own: build/x64 and build/x86.
BUILD   := build
CMAKE   := cmake
JOBS    ?= $(shell nproc)
# x64 first: each tree's installer carries the other tree's program too.
ARCHS   := x64 x86
# The build `make run` starts (x64, or ARCH=x86).
ARCH    ?= x64

.PHONY: all setup build run test bench dist clean

all: build

setup:
	@cmake/install-deps.sh

$(BUILD)/%/CMakeCache.txt: | setup
	@$(CMAKE) -S . -B $(BUILD)/$* -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-$*.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null

build: setup $(ARCHS:%=$(BUILD)/%/CMakeCache.txt)
	@for arch in $(ARCHS); do \
	  $(CMAKE) --build $(BUILD)/$$arch -j $(JOBS) -- --no-print-directory || exit 1; \
	done

run: build
	@cmake/run.sh $(BUILD)/$(ARCH)/Korventa.exe

# Each build's whole suite in a Wine session of its own: x64 in a 64-bit prefix, x86 in a
# 32-bit one. Both run whatever the first gives; the exit status fails if either failed.
test: build
	@failed=""; \
	for arch in $(ARCHS); do \
	  echo "== the $$arch suite"; \
	  KORVENTA_BUILD_DIR=$(abspath $(BUILD))/$$arch \
	    cmake/session.sh ctest --test-dir $(BUILD)/$$arch --output-on-failure || failed="$$failed $$arch"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: failed suites:$$failed"; exit 1; fi

# Start-up, click, memory and size of each build, against their baselines, each in one run
# under Wine in a prefix of its own; prints a table and writes bench.json in the build tree
# (docs/performance.md). `make bench ARCHS=x86` measures one build.
bench: build
	@for arch in $(ARCHS); do \
	  echo "== the $$arch build"; \
	  $(CMAKE) --build $(BUILD)/$$arch --target korventa_bench -- --no-print-directory || exit 1; \
	  KORVENTA_BUILD_DIR=$(abspath $(BUILD))/$$arch WINEPREFIX=$(abspath $(BUILD))/$$arch/wine-bench \
	    cmake/session.sh wine $(BUILD)/$$arch/tests/bench/korventa_bench.exe $(abspath $(BUILD))/$$arch/bench.json || exit 1; \
	done

# dist/Korventa.exe (the x86 build, which every supported Windows runs), dist/Korventa-x64.exe,
# the one installer dist/Korventa-<version>-setup.exe (NSIS) that carries both, and a Windows
# Installer package of each, dist/Korventa-<version>-x64.msi and -x86.msi, for an office's IT.
dist: build
	@cmake/install-deps.sh nsis wixl msitools
	@$(CMAKE) -S . -B $(BUILD)/x86 >/dev/null
	@$(CMAKE) --build $(BUILD)/x86 --target dist -- --no-print-directory

clean:
	rm -rf $(BUILD)
