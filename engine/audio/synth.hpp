#pragma once
// Sound recipes: short sounds synthesised from notes, for clicks, pops, whistles, chimes and tunes.
//
//   {"sampleRate": 22050, "gain": 0.8,
//    "notes": [{"start": 0, "duration": 0.3, "wave": "sine", "freq": 880, "to": 1320,
//               "attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.2, "volume": 1,
//               "vibrato": [6, 0.02], "partials": [[1, 1], [2.76, 0.4]]}],
//    "melody": {"notes": "C5 E5 G5 - C6", "tempo": 240, "wave": "triangle", "release": 0.05}}
//
// wave: sine, square, triangle, saw or noise (with "seed"). freq and to (a glide over the note) are in Hz
// or note names ("A4", "C#5", "Eb3"). The envelope rises over attack seconds, falls to the sustain level
// over decay seconds, holds until the note's duration is over and fades out over release seconds.
// vibrato is [rate in Hz, depth as a fraction of the frequency]; partials add overtones as [ratio, level].
// A melody is a row of notes (or "-" for a rest), one beat each at tempo beats a minute, whose other keys
// apply to every note. A faulty recipe gives a silent clip and one warning naming the file and the place.
// The recipe is read at once; its samples are made when first used (see AudioClip).

#include "engine/audio/audio_clip.hpp"

#include <nlohmann/json_fwd.hpp>

namespace tobbin {

// The recipe in file (named name in warnings).
std::shared_ptr<AudioClip> synthesize(const std::string& name, const std::string& file);
std::shared_ptr<AudioClip> synthesize(const nlohmann::json& recipe, const std::string& name);

} // namespace tobbin
