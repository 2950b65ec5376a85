# Wraps the CMake build: deps, test, play, editor, bench, fuzz.
SHELL := /bin/bash

PACKAGES := cmake g++ make pkg-config libgtest-dev libbenchmark-dev \
	libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev \
	libsdl-gfx1.2-dev libsdl-net1.2-dev libsdl-sound1.2-dev fonts-dejavu-core

JOBS ?= $(shell nproc)
TEST_DIR := build/test
REL_DIR := build/release
BENCH_DIR := build/bench

.PHONY: deps test play editor bench fuzz clean

deps:
	@missing=""; for p in $(PACKAGES); do \
		dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "installing:$$missing"; \
		if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
		$$SUDO apt-get update -q && \
		DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQRV2_SANITIZE=ON -DQRV2_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQRV2_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target qrv2_bench
	$(BENCH_DIR)/bench/qrv2_bench

clean:
	rm -rf build
