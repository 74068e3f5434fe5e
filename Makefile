# Two entry points: `make run` builds and starts the program on its sample document,
# `make check` builds everything with the sanitizers and runs every test, then runs them again in the
# optimised build the program runs from (a fault the compiler's optimisations bring out shows only there).
JOBS ?= $(shell nproc)
RUN_DIR := build
CHECK_DIR := build-check
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps run build check test clean format

deps:
	./scripts/install-deps.sh

$(RUN_DIR)/build.ninja:
	cmake -S . -B $(RUN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQ_WERROR=ON

build: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS)

run: build
	./scripts/run-velquist.sh $(RUN_DIR)/winmgr/velquist $(RUN_DIR)/samples

$(CHECK_DIR)/build.ninja:
	cmake -S . -B $(CHECK_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVELQ_WERROR=ON -DVELQ_SANITIZE=ON

check: deps $(CHECK_DIR)/build.ninja $(RUN_DIR)/build.ninja
	cmake --build $(CHECK_DIR) -j $(JOBS)
	cd $(CHECK_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cmake --build $(RUN_DIR) -j $(JOBS)
	cd $(RUN_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

clean:
	rm -rf $(RUN_DIR) $(CHECK_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
