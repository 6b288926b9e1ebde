/*
 * Reads USB devices from udev on a worker thread and passes each as a JdUsbEvent to m_rules.
 * startWatch opens the monitor and then scans the devices present; later events wake onReadable
 * through the socket notifier. stopWatch releases all this on the same thread before the
 * destructor ends it. The udev handles are kept as void pointers, so the header needs no libudev
 * types.
 */
#include "JdManager/JdUsbWatch.h"

#include "Utility/Log.h"

#include <QSocketNotifier>
#include <QThread>

#ifdef RECORDER_HAVE_LIBUDEV
#include <libudev.h>

namespace {

QString attribute(udev_device *pDevice, const char *szName)
{
    // An attribute the device lacks is null and becomes an empty string, which JdUsbRules then
    // rejects as a serial or an id.
    return QString::fromLatin1(udev_device_get_sysattr_value(pDevice, szName));
}

// Whether one of the device's interfaces is adb's (class ff, subclass 42,
// protocol 01).
bool hasAdbInterface(udev *pUdev, udev_device *pDevice)
{
    udev_enumerate *pEnum = udev_enumerate_new(pUdev);
    if (!pEnum)
        return false;
    // The parent match takes in the device and everything below it; the DEVTYPE match narrows that
    // to interfaces.
    udev_enumerate_add_match_parent(pEnum, pDevice);
    udev_enumerate_add_match_property(pEnum, "DEVTYPE", "usb_interface");
    udev_enumerate_scan_devices(pEnum);
    bool bFound = false;
    udev_list_entry *pEntry = nullptr;
    udev_list_entry_foreach(pEntry, udev_enumerate_get_list_entry(pEnum))
    {
        udev_device *pIf = udev_device_new_from_syspath(pUdev, udev_list_entry_get_name(pEntry));
        if (!pIf)
            continue;
        bFound = bFound
            || (attribute(pIf, "bInterfaceClass") == QLatin1String("ff")
                && attribute(pIf, "bInterfaceSubClass") == QLatin1String("42")
                && attribute(pIf, "bInterfaceProtocol") == QLatin1String("01"));
        udev_device_unref(pIf);
    }
    udev_enumerate_unref(pEnum);
    return bFound;
}

JdUsbEvent readEvent(udev *pUdev, udev_device *pDevice, JdUsbEvent::Action action)
{
    JdUsbEvent event;
    event.action = action;
    event.strDevPath = QString::fromLatin1(udev_device_get_devpath(pDevice));
    // On removal the device's sysfs attributes are gone, so the path is all that can be relied on.
    if (action == JdUsbEvent::Removed)
        return event;
    event.strSerial = attribute(pDevice, "serial");
    event.nVendorId = JdUsbRules::parseId(attribute(pDevice, "idVendor"));
    event.nProductId = JdUsbRules::parseId(attribute(pDevice, "idProduct"));
    event.bHasAdbInterface = hasAdbInterface(pUdev, pDevice);
    return event;
}

} // namespace
#endif

JdUsbWatch::JdUsbWatch(JdDeviceSink *pSink)
    : m_rules(pSink)
    , m_pThread(new QThread)
{
    m_pThread->setObjectName(QStringLiteral("JdUsbWatch"));
    moveToThread(m_pThread);
    m_pThread->start();
    // Queued so that the notifier is created on the thread whose event loop has to serve it.
    QMetaObject::invokeMethod(this, "startWatch", Qt::QueuedConnection);
}

JdUsbWatch::~JdUsbWatch()
{
    // Waits for the worker, so the destructor must run on another thread or it deadlocks.
    QMetaObject::invokeMethod(this, "stopWatch", Qt::BlockingQueuedConnection);
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
}

void JdUsbWatch::startWatch()
{
#ifdef RECORDER_HAVE_LIBUDEV
    auto *pUdev = udev_new();
    udev_monitor *pMonitor = pUdev ? udev_monitor_new_from_netlink(pUdev, "udev") : nullptr;
    // The order matters: a null monitor ends the test before it is used, and the filter is set
    // before events start to arrive.
    if (!pMonitor || udev_monitor_filter_add_match_subsystem_devtype(pMonitor, "usb", "usb_device") < 0
        || udev_monitor_enable_receiving(pMonitor) < 0) {
        Log("JdManager", 1, "USB hot-plug watch: udev not available");
        if (pMonitor)
            udev_monitor_unref(pMonitor);
        if (pUdev)
            udev_unref(pUdev);
        return;
    }
    // Stored only after every step succeeded; after a failure stopWatch finds null and releases
    // nothing twice.
    m_pUdev = pUdev;
    m_pMonitor = pMonitor;
    m_pNotifier = new QSocketNotifier(udev_monitor_get_fd(pMonitor), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &JdUsbWatch::onReadable);
    // The phones already plugged in.
    udev_enumerate *pEnum = udev_enumerate_new(pUdev);
    // Scanned after the monitor is receiving, so a phone plugged in meanwhile is not missed. One
    // seen both ways has the same path, and JdUsbRules ignores the second sighting.
    udev_enumerate_add_match_subsystem(pEnum, "usb");
    udev_enumerate_add_match_property(pEnum, "DEVTYPE", "usb_device");
    udev_enumerate_scan_devices(pEnum);
    udev_list_entry *pEntry = nullptr;
    udev_list_entry_foreach(pEntry, udev_enumerate_get_list_entry(pEnum))
    {
        udev_device *pDevice = udev_device_new_from_syspath(pUdev, udev_list_entry_get_name(pEntry));
        // The device can be unplugged between the scan and this call.
        if (!pDevice)
            continue;
        m_rules.apply(readEvent(pUdev, pDevice, JdUsbEvent::Present));
        udev_device_unref(pDevice);
    }
    udev_enumerate_unref(pEnum);
#else
    Log("JdManager", 1, "USB hot-plug watch: built without libudev");
#endif
}

void JdUsbWatch::onReadable()
{
#ifdef RECORDER_HAVE_LIBUDEV
    auto *pUdev = static_cast<udev *>(m_pUdev);
    // Takes one event per call; the notifier fires again while more are waiting.
    udev_device *pDevice = udev_monitor_receive_device(static_cast<udev_monitor *>(m_pMonitor));
    if (!pDevice)
        return;
    // Other actions, such as "bind" or "change", are dropped.
    const QByteArray action = udev_device_get_action(pDevice);
    if (action == "add")
        m_rules.apply(readEvent(pUdev, pDevice, JdUsbEvent::Added));
    else if (action == "remove")
        m_rules.apply(readEvent(pUdev, pDevice, JdUsbEvent::Removed));
    udev_device_unref(pDevice);
#endif
}

void JdUsbWatch::stopWatch()
{
    // The notifier goes first, because releasing the monitor closes the descriptor it watches.
    delete m_pNotifier;
    m_pNotifier = nullptr;
#ifdef RECORDER_HAVE_LIBUDEV
    if (m_pMonitor)
        udev_monitor_unref(static_cast<udev_monitor *>(m_pMonitor));
    if (m_pUdev)
        udev_unref(static_cast<udev *>(m_pUdev));
#endif
    m_pMonitor = nullptr;
    m_pUdev = nullptr;
}
