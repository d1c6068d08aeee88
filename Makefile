BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DQOR_WERROR=ON
endif
export QOR_TEST_PG ?= postgresql://qor:qor@127.0.0.1:5432/qortest

.PHONY: all deps build test run bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

test: build
	scripts/start-services.sh
	cd $(BUILD) && ctest --output-on-failure -j2

run: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target qor9
	BUILD=$(BUILD) scripts/run.sh

bench: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target qorgen qorbench
	BUILD=$(BUILD) scripts/bench.sh

clean:
	rm -rf $(BUILD)
