// A dialog class run modally with a script at the end of its initialisation, for the dialogs' tests.
#pragma once

#include <functional>
#include <utility>

#include "user.h"

template <class Dialog>
class Driven : public Dialog {
 public:
  template <class... Args>
  explicit Driven(std::function<void(HWND)> script, Args&&... args)
      : Dialog(std::forward<Args>(args)...), m_script(std::move(script)) {}
  BOOL OnInitDialog() override {
    BOOL answer = Dialog::OnInitDialog();
    if (m_script) m_script(this->m_hWnd);
    return answer;
  }

 private:
  std::function<void(HWND)> m_script;
};
