#pragma once
// The pool templates of the field: blocks and gem pieces per size, the bomb, the tooth, the
// bursts, the floating text and the fracture fragment. Each is built once per process and
// lives as long as it.
#include "balance/MaterialSize.h"

namespace pw {
struct PoolTemplate;
}

namespace game {

class PlayFieldTemplates {
public:
    PlayFieldTemplates() = delete;

    static const pw::PoolTemplate& Block(MaterialSize size);
    // Gem pieces exist in Size3 and below; larger sizes give the Size3 piece.
    static const pw::PoolTemplate& Gem(MaterialSize size);
    static const pw::PoolTemplate& Bomb();
    static const pw::PoolTemplate& ToothTemplate();
    static const pw::PoolTemplate& BigMaterialBreak();
    static const pw::PoolTemplate& MaterialBreak();
    static const pw::PoolTemplate& Explosion();
    static const pw::PoolTemplate& GemExplosion();
    static const pw::PoolTemplate& GemExplosionFromGrinder();
    static const pw::PoolTemplate& FadeText();
    static const pw::PoolTemplate& Fragment();
};

}  // namespace game
