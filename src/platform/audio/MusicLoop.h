#pragma once
// The background music: four bars of a calm progression with pad, bass and a plucked
// melody with echoes, rendered circularly so the last sample runs into the first.
#include <vector>

namespace pw::synth {

// Interleaved stereo at 44.1 kHz.
std::vector<float> RenderMusicLoop();

}  // namespace pw::synth
