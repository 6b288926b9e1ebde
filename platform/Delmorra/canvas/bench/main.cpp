// Times the drawing canvas at 1920x1080 with 200 objects: a repaint while a
// stroke is drawn and while an object is dragged, and what a recording pays
// per picture to lay the drawing (with a blurred area) over it. Not part of
// the product; run it offscreen: QT_QPA_PLATFORM=offscreen canvas-bench

#include "CallbackThread.h"
#include "DrawingCanvas.h"

#include "engine/EngineColor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace delmorra;

namespace {

const QSize kSize(1920, 1080);

void drag(DrawingCanvas &canvas, QPoint from, QPoint to, int steps)
{
    canvas.mousePress(from);
    for (int i = 1; i <= steps; ++i)
        canvas.mouseMove(from + (to - from) * i / steps);
    canvas.mouseRelease(to);
}

// 200 objects of the usual tools spread over the canvas.
void fill(DrawingCanvas &canvas)
{
    const int tools[] = {CanvasShape_Rectangle, CanvasShape_Ellipse, CanvasShape_Arrow, CanvasShape_Pencil,
        CanvasShape_Line, CanvasShape_Number};
    canvas.SetStartNumber(0);
    for (int i = 0; i < 200; ++i) {
        canvas.SetTool(tools[i % 6]);
        canvas.SetColor(engineColor(40 + i % 200, 200 - i % 150, 60));
        canvas.SetFillColor(engineColor(200, 40, 40));
        canvas.SetPenSize(3 + i % 6);
        const QPoint at(40 + (i * 97) % 1800, 40 + (i * 53) % 980);
        drag(canvas, at, at + QPoint(60 + i % 80, 40 + i % 50), 6);
    }
}

struct Figures
{
    double median = 0, worst = 0;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    CallbackThread thread;
    DrawingCanvas canvas(nullptr, thread);
    canvas.setSize(kSize);
    fill(canvas);

    // A stroke drawn across the canvas: each move repaints.
    canvas.SetTool(CanvasShape_Pencil);
    std::vector<double> stroke;
    QElapsedTimer timer;
    canvas.mousePress(QPoint(100, 500));
    for (int i = 1; i <= 120; ++i) {
        timer.start();
        canvas.mouseMove(QPoint(100 + i * 14, 500 + (i % 20) * 5));
        stroke.push_back(timer.nsecsElapsed() / 1e6);
    }
    canvas.mouseRelease(QPoint(1780, 500));

    // An object dragged in select mode.
    canvas.SetTool(CanvasShape_Select);
    std::vector<double> move;
    const QPoint grab(40, 60); // the first rectangle's left edge
    canvas.mousePress(grab);
    for (int i = 1; i <= 120; ++i) {
        timer.start();
        canvas.mouseMove(grab + QPoint(i * 5, i * 3));
        move.push_back(timer.nsecsElapsed() / 1e6);
    }
    canvas.mouseRelease(grab + QPoint(600, 360));

    // What a recording pays per 1080p picture: the drawing alone, and with a
    // 400x300 blurred area.
    QImage frame(kSize, QImage::Format_RGB32);
    frame.fill(QColor(90, 120, 150));
    std::vector<double> apply;
    for (int i = 0; i < 60; ++i) {
        timer.start();
        canvas.layer()->apply(frame);
        apply.push_back(timer.nsecsElapsed() / 1e6);
    }
    canvas.setBlurLevel(4);
    canvas.SetTool(CanvasShape_BlurBox);
    drag(canvas, QPoint(700, 400), QPoint(1100, 700), 4);
    std::vector<double> blur;
    for (int i = 0; i < 60; ++i) {
        timer.start();
        canvas.layer()->apply(frame);
        blur.push_back(timer.nsecsElapsed() / 1e6);
    }

    const Figures s = figures(stroke), m = figures(move), a = figures(apply), b = figures(blur);
    std::printf("1920x1080, 200 objects\n");
    std::printf("repaint while a stroke is drawn: median %.2f ms, worst %.2f ms\n", s.median, s.worst);
    std::printf("repaint while an object is dragged: median %.2f ms, worst %.2f ms\n", m.median, m.worst);
    std::printf("drawing laid over a 1080p picture: median %.2f ms, worst %.2f ms\n", a.median, a.worst);
    std::printf("the same with a 400x300 blurred area: median %.2f ms, worst %.2f ms\n", b.median, b.worst);
    thread.stop();
    return 0;
}
