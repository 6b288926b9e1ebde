/*
 * Builds the list of webcams by scanning a device folder for video nodes, asking each one through
 * V4L2 whether it can capture, and pairing it with a lasting identifier. Nodes that cannot be
 * opened or queried are left out without an error. A separate conversion turns an entry into the
 * engine's fixed record of name and id.
 */
#include "CameraList.h"

#include "engine/EngineString.h"
#include "camera/TestPatternCamera.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace delmorra {

namespace {

bool queryCapture(const std::string &path, std::string *name)
{
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability caps{};
    int result;
    do {
        // A signal can interrupt the query, which says nothing about the device, so it is repeated
        // in that case.
        result = ioctl(fd, VIDIOC_QUERYCAP, &caps);
    } while (result < 0 && errno == EINTR);
    close(fd);
    if (result < 0)
        return false;
    // The field capabilities describes the whole device, device_caps just the opened node. Using
    // the first alone would let a camera's metadata node pass as a capturing one.
    const std::uint32_t nodeCaps
        = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(nodeCaps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
        return false;
    *name = std::string(reinterpret_cast<const char *>(caps.card),
        strnlen(reinterpret_cast<const char *>(caps.card), sizeof(caps.card)));
    return true;
}

// The /dev/v4l/by-id link that points at node, or node itself.
std::string stableId(const QString &devDir, const QString &node)
{
    const QDir byId(devDir + QStringLiteral("/v4l/by-id"));
    // Both sides are compared as fully resolved paths, since the links are usually relative.
    const QString target = QFileInfo(node).canonicalFilePath();
    // The System filter is needed because the links lead to device files. Sorting by name makes
    // the choice repeatable when several links point at one node.
    const QFileInfoList links
        = byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath().toStdString();
    }
    return node.toStdString();
}

} // namespace

std::vector<CameraDevice> listCameras(const std::string &devDir)
{
    const QString dir = QString::fromStdString(devDir);
    const QStringList nodes = QDir(dir).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    std::vector<std::pair<int, QString>> numbered;
    for (const QString &node : nodes) {
        bool ok = false;
        // Skips the five letters of "video": video10 gives 10, while a name with anything but a
        // number after them is ignored.
        const int number = node.mid(5).toInt(&ok);
        if (ok)
            numbered.emplace_back(number, dir + QLatin1Char('/') + node);
    }
    // Sorts by the number, so video2 comes before video10; sorting by name would reverse them.
    std::sort(numbered.begin(), numbered.end());
    std::vector<CameraDevice> cameras;
    for (const auto &entry : numbered) {
        CameraDevice camera;
        camera.path = entry.second.toStdString();
        if (!queryCapture(camera.path, &camera.name))
            continue;
        camera.id = stableId(dir, entry.second);
        cameras.push_back(camera);
    }
    // The test pattern camera follows the real ones and appears only for the real /dev, so a scan
    // of another folder returns nothing but its own nodes.
    if (devDir == "/dev" && TestPatternCamera::isListed())
        cameras.push_back(CameraDevice{TestPatternCamera::kPath, TestPatternCamera::kId, TestPatternCamera::kName});
    return cameras;
}

CameraDeviceInfo toCameraDeviceInfo(const CameraDevice &camera)
{
    CameraDeviceInfo info;
    toEngineString(QString::fromStdString(camera.name), info.name);
    toEngineString(QString::fromStdString(camera.id), info.id);
    return info;
}

} // namespace delmorra
