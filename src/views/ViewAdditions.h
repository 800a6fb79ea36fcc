#pragma once

class QGraphicsObject;
class QWidget;

// Small looks that any view of the game can take on.
namespace KVAdditions {

// Turns the item by pi/64 and back, three times in 0.3 s, from the angle it is
// shown at; a stick turns only as it is drawn, so touches still find it as dealt.
// A second wobble replaces one still running. The argument does not change the wobble.
void shakeStickWithRotation(QGraphicsObject* view, float rotation);

// A drop shadow: black, 4 points right and down, 40% opaque.
void addShaddow(QWidget* view);

} // namespace KVAdditions
