#!/usr/bin/python3
"""The plain serial script an operator might write instead of the program's board link:
open the port, write a code, read until "OK". Prints one round trip in milliseconds per line.

usage: reference_round_trip.py DEVICE COUNT [CODE]
"""
import sys
import time

import serial


def main():
    device, count = sys.argv[1], int(sys.argv[2])
    code = (sys.argv[3] if len(sys.argv) > 3 else "RCFC0").encode("ascii") + b"\r"
    port = serial.Serial(device, 9600, bytesize=8, parity="N", stopbits=1, timeout=5)
    port.reset_input_buffer()
    times = []
    for _ in range(count):
        start = time.perf_counter()
        port.write(code)
        received = b""
        while b"OK" not in received:
            chunk = port.read(port.in_waiting or 1)
            if not chunk:
                sys.exit("no answer from the board")
            received += chunk
        times.append((time.perf_counter() - start) * 1000.0)
    port.close()
    sys.stdout.write("".join("%.6f\n" % t for t in times))


if __name__ == "__main__":
    main()
