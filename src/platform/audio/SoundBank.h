#pragma once
// The game's sounds, made in code (there are no sound files), each the first time it is
// asked for. Every call returns the same clip; the clips live for the whole process.
// Generation is deterministic: the same samples on every run.
#include <vector>

namespace pw {

class AudioClip;

enum class Sound {
    BlockBreak,        // a block cracks apart: gritty noise crunch over a falling thump
    BigBlockBreak,     // the largest blocks: deeper and longer
    StoneHit,          // a tooth grinding on a block: short bright tick
    CoinPickup,        // cash earned: two-tone chime
    GemAppear,         // a break turns into gems: rising shimmer
    GemAwarded,        // gems granted: sparkly bell arpeggio
    BombFuse,          // a burning fuse: crackling hiss (seamless loop)
    BombExplosion,     // low noise boom
    ButtonClick,       // interface tap
    UpgradePurchased,  // rising blip
    OverdriveStart,    // whoosh with a rising sweep
    OverdriveReady,    // two-note ding
    OverdriveRunning,  // pulsing hum while overdrive lasts (seamless loop)
    MusicLoop,         // calm background music, stereo (seamless loop)
};

class SoundBank {
public:
    static const AudioClip& Get(Sound sound);
    // Whether the clip is made to be played with loop on (its end runs into its start).
    static bool IsLoop(Sound sound);
    // Every sound, in declaration order.
    static const std::vector<Sound>& All();
    // Makes every clip now (otherwise done on the first Get), e.g. during loading.
    static void Preload();
};

}  // namespace pw
