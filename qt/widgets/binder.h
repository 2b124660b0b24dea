#pragma once
// One control's widget kept up to date from the model. A binder listens to its control and applies
// only the property that changed; it lives as a child of its widget, so a change that arrives after
// the window has gone reaches nobody.
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <string_view>

#include "ui/control.h"

class QWidget;

namespace corvalis::qt {

// A Windows colour value (0x00BBGGRR).
QColor colorOf(ui::Color color);
// A model text for display: machine text is Windows-1252, and a lone carriage return breaks a line.
QString displayText(std::string_view text);

// The palette roles a kind of widget shows the control's colours in.
struct ColorRoles {
  QPalette::ColorRole fore;
  QPalette::ColorRole back;
  // Input fields (lists, text boxes) show the style's field colour while the control has the model's
  // field colour, the one they start with.
  bool keepDefaultField = false;
};
inline constexpr ColorRoles kLabelColors{QPalette::WindowText, QPalette::Window};
inline constexpr ColorRoles kButtonColors{QPalette::ButtonText, QPalette::Button};
inline constexpr ColorRoles kFieldColors{QPalette::Text, QPalette::Base, true};

class Binder : public QObject {
 public:
  Binder(ui::Control& control, QWidget* widget, ColorRoles colors, double dpi);

  // Shows every property, then follows the control's changes.
  void start();

 protected:
  // The kind's own properties: returns false for a property the kind does not have.
  virtual bool applyOwn(std::string_view property) = 0;
  // The kind's own properties, all of them, when the binding starts.
  virtual void applyAllOwn() = 0;
  // Place and size; a form's window sizes itself differently.
  virtual void applyGeometry();
  // After a change of size or font: a kind that fits its text to its size does so here.
  virtual void refit() {}

  int px(int twips) const;
  ui::Control& control_;
  QWidget* widget_;

 private:
  void apply(std::string_view property);
  void applyColors();
  void applyFont();
  void applyPointer();

  ColorRoles colors_;
  double dpi_;
};

}  // namespace corvalis::qt
