#!/usr/bin/python3
# A remote client as lab scripts are written: PyVISA with its pure-Python
# backend on a raw SCPI socket. Sends each command given in turn; prints
# "COMMAND<TAB>ANSWER" for every query, "COMMAND<TAB>" for the rest.
#   pyvisa_client.py PORT COMMAND...
import sys

import pyvisa

port = sys.argv[1]
rm = pyvisa.ResourceManager('@py')
instrument = rm.open_resource(f'TCPIP::127.0.0.1::{port}::SOCKET',
                              read_termination='\n', write_termination='\n')
instrument.timeout = 10000  # ms; a measuring query waits for a new buffer
for command in sys.argv[2:]:
    if command.endswith('?'):
        answer = instrument.query(command)
    else:
        instrument.write(command)
        answer = ''
    print(f'{command}\t{answer}', flush=True)
instrument.close()
