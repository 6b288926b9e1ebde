#pragma once

// The pictures of one camera window, on its capture thread: each decoded
// picture is denoised when asked (libavfilter's hqdn3d), made I420 at full
// size (libyuv; libswscale only for formats libyuv has no path for) and
// kept as the last picture for photos; the window gets it cut to its own
// proportions, scaled to its size, turned to RGB and flipped as asked.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;
struct SwsContext;

namespace delmorra {

struct I420Picture
{
    int width = 0;
    int height = 0;
    bool fullRange = false; // JPEG's 0..255 levels rather than 16..235
    std::vector<std::uint8_t> y, u, v;
    int strideY() const { return width; }
    int strideUV() const { return (width + 1) / 2; }
    void resize(int w, int h);
};

class CameraPictures
{
public:
    enum Flip { FlipHorizontal = 1, FlipVertical = 2 };

    CameraPictures();
    ~CameraPictures();
    CameraPictures(const CameraPictures &) = delete;
    CameraPictures &operator=(const CameraPictures &) = delete;

    // Takes one decoded picture; false for a format that cannot be read.
    // denoiseLevel 0 is off, 1..n stronger.
    bool take(const AVFrame *frame, int denoiseLevel);
    // The last picture for a window of the given size (its middle part in
    // the window's proportions), flipped; null before the first picture.
    QImage windowPicture(const QSize &size, int flipType);
    // The last picture whole, flipped, as a window shows it. Any thread.
    QImage fullPicture(int flipType) const;

private:
    bool toI420(const AVFrame *frame, I420Picture &out);
    bool denoise(I420Picture &picture, int level);
    void freeDenoiser();

    mutable std::mutex m_mutex; // guards m_last
    std::shared_ptr<I420Picture> m_last;
    std::shared_ptr<I420Picture> m_spare; // recycled, so no picture is allocated per frame
    I420Picture m_scaled;
    SwsContext *m_pSws = nullptr;
    AVFilterGraph *m_pDenoiseGraph = nullptr;
    AVFilterContext *m_pDenoiseIn = nullptr;
    AVFilterContext *m_pDenoiseOut = nullptr;
    int m_nDenoiseLevel = 0;
    QSize m_denoiseSize;
    AVFrame *m_pDenoised = nullptr;
};

} // namespace delmorra
