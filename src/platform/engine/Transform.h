#pragma once
// Position, rotation and scale of a GameObject relative to its parent.
#include <vector>

#include "platform/engine/Math.h"

namespace pw {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    Vec2 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec2 p) { localPosition_ = p; }
    // Degrees about z.
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s) { localScale_ = s; }

    // World-space values, through every parent.
    Vec2 position() const;
    void setPosition(Vec2 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec2 lossyScale() const;

    // Local point of this transform -> world point, and back.
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // Local direction -> world direction (rotation and scale, no translation).
    Vec2 TransformVector(Vec2 local) const;

    Transform* parent() const { return parent_; }
    // Re-parents. With worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = false);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
    // Moves this object to the end of its parent's children: drawn after its siblings, and
    // first under a tap among them.
    void SetAsLastSibling();
    // First direct child whose object has this name, or nullptr.
    Transform* Find(const char* name) const;
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    GameObject* gameObject_;
    Vec2 localPosition_{0.f, 0.f};
    float localRotation_ = 0.f;
    Vec2 localScale_{1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace pw
