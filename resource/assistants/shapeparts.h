// The shape parts a layout draws on the new view: a line, an ellipse, a rectangle or a rounded
// rectangle over the part's rectangle in the body of the main layout. The view windows place them
// through the shape-part builder they install.
#pragma once

#include <memory>

#include "resource/framework/tabbeddialog.h"

inline constexpr WORD kPartLine = 23;
inline constexpr WORD kPartEllipse = 24;
inline constexpr WORD kPartRectangle = 25;
inline constexpr WORD kPartRoundRect = 26;

// Makes one drawn object of the object kind over the rectangle (view units against the body's
// corner) with the named style; answers its object-table index, 0 none. None installed places
// nothing.
using ShapePartBuilder = WORD (*)(WORD objectKind, const LONG rect[4], LONG style);
void SetShapePartBuilder(ShapePartBuilder builder);

// The base of the four: they differ only in the object kind they make.
class RObjectPartAssistant : public RAssistantPart {
 public:
  using RAssistantPart::RAssistantPart;
  explicit RObjectPartAssistant(const RAssistantPart& part) : RAssistantPart(part) {}
  // The object kind the part makes.
  virtual WORD ObjectKind() const = 0;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
};

class RLinePartAssistant : public RObjectPartAssistant {
 public:
  using RObjectPartAssistant::RObjectPartAssistant;
  RAssistantPart* Clone() const override;
  WORD ObjectKind() const override;
};
class RCirclePartAssistant : public RObjectPartAssistant {
 public:
  using RObjectPartAssistant::RObjectPartAssistant;
  RAssistantPart* Clone() const override;
  WORD ObjectKind() const override;
};
class RRectPartAssistant : public RObjectPartAssistant {
 public:
  using RObjectPartAssistant::RObjectPartAssistant;
  RAssistantPart* Clone() const override;
  WORD ObjectKind() const override;
};
class RRoundRectPartAssistant : public RObjectPartAssistant {
 public:
  using RObjectPartAssistant::RObjectPartAssistant;
  RAssistantPart* Clone() const override;
  WORD ObjectKind() const override;
};

// The shape part of a plain part of kinds 23 to 26, its words kept; null for another kind. Throws
// the memory exception.
std::unique_ptr<RAssistantPart> MakeShapePart(const RAssistantPart& plain);
