#pragma once
// A label's widget. It shows the letter of an access key ("Ca&ncel Search") underlined, as the
// system's labels do, and a label that stops the Tab key (a label-button) shows a focus mark while it
// has the focus and is pressed with Space, Enter or its access key.
#include <QLabel>
#include <functional>

class QShortcut;

namespace corvalis::qt {

// The caption without its "&" marks ("&&" is one "&"): the text as measured and read aloud.
QString withoutMnemonic(const QString& caption);

class LabelView : public QLabel {
 public:
  explicit LabelView(QWidget* parent);

  // The caption with its "&" marks.
  void setCaption(const QString& caption);
  // Whether the label stops the Tab key and can be pressed from the keyboard.
  void setPressable(bool pressable);

  // Space, Enter or the access key on a pressable label.
  std::function<void()> pressed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void updateAccessKey();
  int textFlags() const;

  QString caption_;
  bool pressable_ = false;
  QShortcut* accessKey_ = nullptr;
};

}  // namespace corvalis::qt
