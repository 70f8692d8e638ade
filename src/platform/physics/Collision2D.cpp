/*
 * Answers questions about the other object in a contact by forwarding to its collider, which must
 * be set because none of these calls checks it for null.
 */
#include "platform/physics/Collision2D.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace pw {

GameObject& Collision2D::gameObject() const {
    return collider_->gameObject();
}
Transform& Collision2D::transform() const {
    return collider_->transform();
}
const std::string& Collision2D::otherTag() const {
    return collider_->gameObject().tag();
}
bool Collision2D::CompareTag(const char* tag) const {
    return collider_->gameObject().CompareTag(tag);
}

}  // namespace pw
