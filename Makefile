# Wraps the CMake build: deps, test, bench, fuzz.
SHELL := /bin/bash

PACKAGES := cmake g++ make pkg-config libgtest-dev libbenchmark-dev \
	libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev \
	libsdl-gfx1.2-dev libsdl-net1.2-dev libsdl-sound1.2-dev libvorbis-dev fonts-dejavu-core zlib1g-dev \
	xvfb xdotool x11-apps

JOBS ?= $(shell nproc)
TEST_DIR := build/test
TSAN_DIR := build/tsan
DETERMINISM_DIR := build/determinism
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
# The fuzz targets need clang and its sanitizer runtimes; CI does not fuzz,
# so they are checked and installed here only.
FUZZ_PACKAGES := clang libclang-rt-14-dev

.PHONY: deps test bench editor play fuzz fuzz-deps clean

# Installs those of the Debian packages $(1) that are missing, through sudo
# when not root; costs one dpkg query per package when none is.
define install_missing
	@missing=""; for p in $(1); do \
		dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "installing:$$missing"; \
		if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
		$$SUDO apt-get update -q && \
		DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

# The ThreadSanitizer build cannot share the ASan one: it builds the
# libraries again, but only for the tests of the audio thread. The
# determinism tests run once more in the build the players run (optimised,
# no sanitizers), where freed addresses are handed out again at once; only
# the libraries they need are built there. Line tables (-g1) are all the
# sanitizers' reports need, and a quarter cheaper to build than full debug
# information.
test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQRV2_SANITIZE=ON -DQRV2_WERROR=ON \
		-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build $(TEST_DIR) -j $(JOBS)
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQRV2_TSAN=ON -DQRV2_WERROR=ON \
		-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cmake -S . -B $(DETERMINISM_DIR) -DCMAKE_BUILD_TYPE=Release -DQRV2_DETERMINISM=ON -DQRV2_WERROR=ON
	cmake --build $(DETERMINISM_DIR) -j $(JOBS) --target determinism_tests
	cd $(TSAN_DIR) && ctest --output-on-failure
	cd $(DETERMINISM_DIR) && ctest --output-on-failure
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

PLAY_DIR := build/play
DEMO_DIR := $(PLAY_DIR)/demo/game
# The editor's own folder, outside build/ (which make clean removes) and
# ignored by git: the games saved there are the user's.
GAMES_DIR := games

# Builds the player and the demo game, then plays the demo in a window.
play: deps
	cmake -S . -B $(PLAY_DIR) -DCMAKE_BUILD_TYPE=Release -DQRV2_TESTS=OFF
	cmake --build $(PLAY_DIR) -j $(JOBS) --target Qrv2Engine demo
	cd $(DEMO_DIR) && $(CURDIR)/$(PLAY_DIR)/player/Qrv2Engine

# Builds the editor and starts it in a window in GAMES_DIR, where it reads
# default.qv2 and loads and saves games. The demo's files and the font go
# there only where they are missing: a game of the same name stays as the
# user saved it.
editor: deps
	cmake -S . -B $(PLAY_DIR) -DCMAKE_BUILD_TYPE=Release -DQRV2_TESTS=OFF
	cmake --build $(PLAY_DIR) -j $(JOBS) --target Qrv2Editor demo
	cmake -DFROM=$(DEMO_DIR) -DTO=$(GAMES_DIR) -P demo/fill_missing.cmake
	cd $(GAMES_DIR) && $(CURDIR)/$(PLAY_DIR)/editor/app/Qrv2Editor

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQRV2_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target qrv2_bench
	$(BENCH_DIR)/bench/qrv2_bench

fuzz-deps: deps
	$(call install_missing,$(FUZZ_PACKAGES))

# Runs each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600): the
# game file reader, the replay record reader, whole replay files played
# back by a test run, the network messages, and the lobby machines and
# the synchroniser talking to fake peers over loopback. A target's corpus grows in
# build/fuzz/corpus/NAME from its seeds in fuzz/corpus/NAME; a crashing input
# lands in build/fuzz/artifacts, named after its target.
FUZZ_TARGETS := game_load input_state net_messages network_peers replay

fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DQRV2_FUZZ=ON -DQRV2_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzz)
	mkdir -p $(FUZZ_TARGETS:%=$(FUZZ_DIR)/corpus/%) $(FUZZ_DIR)/artifacts $(FUZZ_DIR)/run
	set -e; for target in $(FUZZ_TARGETS); do \
		echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
		(cd $(FUZZ_DIR)/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
			../fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 \
			-artifact_prefix=../artifacts/$${target}- ../corpus/$$target $(CURDIR)/fuzz/corpus/$$target \
			</dev/null); \
	done

clean:
	rm -rf build
