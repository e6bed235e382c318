# Front door of the build; CMake does the work in build/.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: build run test deps configure sprites sounds bench clean

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: build
	cd $(BUILD)/data && ../grubo $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sprites: build
	cmake --build $(BUILD) --target contact_sheet

sounds: build
	cmake --build $(BUILD) --target sound_previews

bench: build
	cmake --build $(BUILD) --target grubo_bench && $(BUILD)/grubo_bench

clean:
	rm -rf $(BUILD)
