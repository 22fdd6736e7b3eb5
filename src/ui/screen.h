#pragma once

// Every screen is a pair: an immutable description (Screen) that creates a
// mutable state (ScreenState, a QWidget). Whoever mounts a state calls
// initState() once after construction and dispose() once before destroying
// it; MountedScreen does both.

#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

class ScreenState : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenState(QWidget* parent = nullptr);
  ~ScreenState() override;

  // Subclasses extend both and call the base: initState first, dispose last.
  virtual void initState();
  virtual void dispose();

  bool mounted() const { return _mounted; }

  // Runs the change and repaints the state; a change that changes nothing
  // still repaints.
  void setState(const std::function<void()>& change);

 private:
  bool _mounted = false;
  bool _disposed = false;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual std::unique_ptr<ScreenState> createState() const = 0;
};

// Owns a mounted state: creates it, parents it, runs initState, and runs
// dispose before the widget is destroyed.
class MountedScreen {
 public:
  MountedScreen() = default;
  MountedScreen(const Screen& screen, QWidget* parent);
  ~MountedScreen();
  MountedScreen(MountedScreen&& other) noexcept;
  MountedScreen& operator=(MountedScreen&& other) noexcept;

  ScreenState* state() const { return _state; }
  explicit operator bool() const { return _state != nullptr; }
  void reset();

 private:
  ScreenState* _state = nullptr;
};

}  // namespace ui
