#pragma once
// A control module for the tests: every class identifier it is asked for
// gets a control that records each call. Set method n keeps its value for
// get method n + 1 (which gives 0 before any set); dispatch numbers from
// 1000 on are unknown to it.
#include <cstdint>
#include <string>
#include <vector>

struct RecordedCall {
    std::string classId;
    char kind = '?'; // 'S' set, 'G' get, 'D' data, 'K' key down
    long dispatch = 0;
    std::int16_t value = 0;     // set: the argument; get: the answer; key: the key
    std::vector<double> values; // data: the array, as many values as the count says
    double low = 0.0;
    double high = 0.0;
    std::string name;
};

struct RecordingState {
    std::vector<RecordedCall> calls;
    std::vector<std::string> createdClasses;
    int liveControls = 0;
};

// Exported by the module without name mangling, for dlsym.
extern "C" RecordingState* RecordingControlsState();
