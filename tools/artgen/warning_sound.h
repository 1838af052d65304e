// The radio altimeter's warning sound: a RIFF "WAVE" file, 8-bit mono PCM at
// 22050 samples per second, with the chunks "fmt " (18 bytes), "fact",
// "data" (35863 bytes) and "smpl" (60 bytes, one loop over the whole sound).
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

constexpr uint32_t kWarningSampleRate = 22050;
constexpr uint32_t kWarningSampleCount = 35863;

std::vector<uint8_t> warning_sound_wave();

}  // namespace artgen
