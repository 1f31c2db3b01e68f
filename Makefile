# make run  — install what is missing, build, start the editor
# make test — the same, then every test: headless (offscreen) and the
#             real-window checks under Xvfb
# make test-asan — the tests again, built with ASan and UBSan
# make soak — the editor headless under a random user (see below)
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
EDITOR := $(abspath $(BUILD)/src/app/korv9000)
PROBE := $(abspath $(BUILD)/tests/probe/korv-probe)
# The editor keeps its trash file and diagnostic dump in its working
# directory: not the source tree.
RUN_DIR ?= $(BUILD)/work

.PHONY: all deps configure build run test test-asan bench fuzz soak install clean

all: build

deps:
	@tools/install-deps

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Until the editor is built, the probe (a small program on the same
# platform) stands in for it.
run: build
	@mkdir -p $(RUN_DIR)
	@cd $(RUN_DIR) && if [ -x $(EDITOR) ]; then exec $(EDITOR); else echo "make run: no editor yet, starting the probe"; exec $(PROBE); fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Every benchmark to its end, then a summary of the misses (exit 1 then).
bench: build
	bench/run.sh $(BUILD)

# The editor under a seeded random user: SOAK_RUNS seeds from SOAK_SEED,
# SOAK_ACTIONS actions each; a failing seed leaves soak-SEED/ with the
# script that replays it.
SOAK_SEED ?= 1
SOAK_RUNS ?= 5
SOAK_ACTIONS ?= 5000
soak: build
	$(BUILD)/src/app/korv-soak --seed $(SOAK_SEED) --runs $(SOAK_RUNS) --actions $(SOAK_ACTIONS)

# Every fuzz target under libFuzzer (clang, ASan, UBSan), 30 s each: the two
# drawing readers, the writers, the profile and the korv-replay scripts.
# FUZZ_SECONDS=600 make fuzz for a longer run.
fuzz: deps
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Installs under $(PREFIX) (staged under $(DESTDIR) when set); a real
# install also tells the desktop about the new MIME types and entry.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)
	@if [ -z "$(DESTDIR)" ]; then \
	  command -v update-mime-database >/dev/null && update-mime-database $(PREFIX)/share/mime || true; \
	  command -v update-desktop-database >/dev/null && update-desktop-database $(PREFIX)/share/applications || true; \
	  command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor || true; \
	fi

clean:
	rm -rf $(BUILD) build-asan build-fuzz
