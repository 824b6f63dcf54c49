#include "platform/win32_serial_line.h"

BYTE ParityOf(int32_t parity) {
    switch (parity) {
        case 'E':
            return EVENPARITY;
        case 'O':
            return ODDPARITY;
        case 'M':
            return MARKPARITY;
        case 'S':
            return SPACEPARITY;
        default:
            return NOPARITY;
    }
}

BYTE StopBitsOf(int32_t stop_bits) {
    switch (stop_bits) {
        case 2:
            return TWOSTOPBITS;
        case 15:
            return ONE5STOPBITS;
        default:
            return ONESTOPBIT;
    }
}

DCB LineToDcb(const SerialLine& line) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The rate as it is: a rate the port cannot take is refused by SetCommState, not changed.
    dcb.BaudRate = static_cast<DWORD>(line.baud);
    dcb.ByteSize = static_cast<BYTE>(line.data_bits);
    dcb.Parity = ParityOf(line.parity);
    dcb.StopBits = StopBitsOf(line.stop_bits);
    dcb.fBinary = 1;
    dcb.fParity = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fTXContinueOnXoff = 1;
    dcb.XonLim = 100;
    dcb.XoffLim = 100;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = static_cast<char>(0xFF);
    dcb.EofChar = 0x0D;
    dcb.EvtChar = static_cast<char>(0xFF);
    return dcb;
}

SerialFaultKind KindOfLineFailure(DWORD error) {
    switch (error) {
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_BAD_COMMAND:
        case ERROR_ACCESS_DENIED:
            return SerialFaultKind::kDeviceRemoved;
        default:
            return SerialFaultKind::kSystemError;
    }
}
