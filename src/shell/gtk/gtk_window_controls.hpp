#pragma once

// The GTK window behind the page's calls of the "windows" facility.

#include <gtk/gtk.h>

#include <string>

#include "shell/facility_calls.hpp"

namespace quorvel::shell::gtk {

class GtkWindowControls final : public WindowControls {
 public:
  GtkWindowControls(GtkWidget* toplevel, std::string label);

  std::string label() const override { return label_; }
  std::string title() const override;
  void set_title(const std::string& title) override;
  double scale_factor() const override;
  PixelSize inner_size() const override;
  PixelSize outer_size() const override;
  PixelPosition inner_position() const override;
  PixelPosition outer_position() const override;
  bool flag(WindowFlag flag) const override;
  void toggle_maximize() override;

 private:
  GdkRectangle frame() const;  // in logical pixels; the inner box when unknown
  int scale() const;

  GtkWindow* window_;
  std::string label_;
};

}  // namespace quorvel::shell::gtk
