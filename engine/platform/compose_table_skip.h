#pragma once
// libX11 reads the whole Compose table of the user's locale (thousands of lines, about 15 ms)
// when SDL opens its input method at video start. The game takes no text input, so while a
// ComposeTableSkip lives, an unset XCOMPOSEFILE points at an empty file instead. A value the
// user set is kept as it is. The variable is taken away again when the object goes, so that
// programs the game starts later (a browser for a web address) see the user's environment.
namespace eng {

class ComposeTableSkip {
  public:
    ComposeTableSkip();
    ~ComposeTableSkip();
    ComposeTableSkip(const ComposeTableSkip&) = delete;
    ComposeTableSkip& operator=(const ComposeTableSkip&) = delete;

    // True when this object set the variable (the user had not).
    bool active() const { return active_; }

  private:
    bool active_ = false;
};

}  // namespace eng
