#include "platform/engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"

namespace pw {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

Vec2 Rotate(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec2 Transform::TransformPoint(Vec2 local) const {
    // With scale 2, rotation 90 and position (5, 0), local (1, 0) goes to (2, 0), (0, 2) and then
    // (5, 2).
    Vec2 p = localPosition_ + Rotate(local * localScale_, localRotation_);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec2 Transform::TransformVector(Vec2 local) const {
    Vec2 v = Rotate(local * localScale_, localRotation_);
    return parent_ ? parent_->TransformVector(v) : v;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition_, -localRotation_);
    return {localScale_.x != 0.f ? p.x / localScale_.x : 0.f,
            localScale_.y != 0.f ? p.y / localScale_.y : 0.f};
}

Vec2 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec2 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec2 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle is refused (the hierarchy stays a tree); no caller means to ask for one.
    assert(!(newParent && newParent->IsChildOf(this)) && "SetParent would make a cycle");
    if (newParent && newParent->IsChildOf(this)) return;
    const bool wasActive = gameObject_->activeInHierarchy();
    const Vec2 worldPos = position();
    const float worldRot = rotation();
    const Vec2 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1.f, 1.f};
        localScale_ = {ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f};
    }
    gameObject_->OnHierarchyActiveMaybeChanged(wasActive);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

Transform* Transform::Find(const char* name) const {
    for (Transform* child : children_)
        if (child->gameObject().name() == name) return child;
    return nullptr;
}

}  // namespace pw
