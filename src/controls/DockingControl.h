#pragma once
// The docking control: a frame that holds one client widget (filling it) and
// can sit docked inside or beside a target widget, or float in a small window
// of its own.  Its floating rectangle is kept in screen coordinates and can
// be edited one coordinate at a time, then applied.
//
// Floating: the control's parent is a TaqFloatingSite whose parent is the
// floating window (FloatingForm()).

#include <QPointer>
#include <QRect>
#include <QUuid>
#include <QWidget>
#include <functional>

class TaqDockingManager;

// Where a docking control lands relative to its target.
enum TaqDockingRegionType {
    drtLeft,
    drtTop,
    drtRight,
    drtBottom,
    drtInside,
    drtDetachedLeft,
    drtDetachedTop,
    drtDetachedRight,
    drtDetachedBottom,
    drtInsideBefore,
    drtNone,
};

// A three-way switch: follow the manager's default, on, off.
enum TaqBooleanValue { bvDefault, bvTrue, bvFalse };

// Asked while something is dragged over a docking control; set `allow`.
using TaqDockOverEvent =
    std::function<void(QObject* sender, QObject* source, QPoint coord, int state, bool& allow)>;

// The widget that carries a floating docking control inside its window.
class TaqFloatingSite : public QWidget {
    Q_OBJECT
public:
    explicit TaqFloatingSite(QWidget* floatingForm);
};

class TaqDockingControl : public QWidget {
    Q_OBJECT
public:
    explicit TaqDockingControl(QWidget* parent = nullptr, TaqDockingManager* manager = nullptr);

    TaqDockingManager* Manager() const { return FManager; }

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);

    TaqBooleanValue ShowCaption() const { return FShowCaption; }
    void SetShowCaption(TaqBooleanValue value) { FShowCaption = value; }

    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }

    QWidget* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(QWidget* control) { FActiveControl = control; }

    QObject* Tag() const { return FTag; }
    void SetTag(QObject* tag) { FTag = tag; }

    TaqDockOverEvent OnDockOver;
    // Runs OnDockOver (allow starts true) and answers its verdict.
    bool DockOver(QObject* source, QPoint coord, int state);

    // Identifier used in saved layouts; setting a different one tells the manager.
    QUuid Id() const { return FId; }
    void SetId(const QUuid& id);

    // Places `client` inside the control, filling it.
    void SetClient(QWidget* client);

    // The floating rectangle, screen coordinates (right and bottom exclusive).
    int FloatingLeft() const { return FFloatRect.left; }
    int FloatingTop() const { return FFloatRect.top; }
    int FloatingRight() const { return FFloatRect.right; }
    int FloatingBottom() const { return FFloatRect.bottom; }
    void SetFloatingLeft(int v) { FFloatRect.left = v; }
    void SetFloatingTop(int v) { FFloatRect.top = v; }
    void SetFloatingRight(int v) { FFloatRect.right = v; }
    void SetFloatingBottom(int v) { FFloatRect.bottom = v; }
    // Moves the floating window to the floating rectangle (when floating).
    void ApplyFloatingPosition();

    // Floats the control in its own window at `rect` (screen coordinates,
    // right and bottom exclusive), in normal window state.
    void MakeFloating(const QRect& rect);
    bool IsFloating() const;
    // The floating window, or nullptr while docked.
    QWidget* FloatingForm() const;

private:
    struct FloatRect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    QPointer<TaqDockingManager> FManager;
    QString FCaption;
    TaqBooleanValue FShowCaption = bvDefault;
    int FImageIndex = -1;
    QPointer<QWidget> FActiveControl;
    QPointer<QObject> FTag;
    QUuid FId;
    FloatRect FFloatRect;
};
