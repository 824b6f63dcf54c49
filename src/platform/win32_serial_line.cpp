#include "platform/win32_serial_line.h"

DWORD BaudRateOf(int32_t baud) {
    switch (baud) {
        case 300:
        case 600:
        case 1200:
        case 2400:
        case 4800:
        case 14400:
        case 19200:
        case 38400:
        case 57600:
        case 115200:
            return static_cast<DWORD>(baud);
        default:
            return CBR_9600;
    }
}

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
    dcb.BaudRate = BaudRateOf(line.baud);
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
