#pragma once
// A gem piece: splits after three tooth contacts whatever the damage, and pays gems at the
// collector. Gem pieces are not registered with the material controller, so bombs leave them
// alone.
#include "playfield/MaterialPrefab.h"

namespace game {

class GemMaterialPrefab : public MaterialPrefab {
public:
    static constexpr int kGemHits = 3;       // tooth contacts that split a gem piece
    static constexpr float kGemPull = 20.f;  // N downwards

    float gemValue = 0.f;  // gems paid at the collector
    int gemHealth = kGemHits;

    GemMaterialPrefab* SetupGem(MaterialSize newSize, float newGemValue);

    void FixedUpdate() override;
    void OnCollisionEnter2D(const pw::Collision2D& collision) override;
};

}  // namespace game
