#!/usr/bin/env python3
"""Loads the built library through Python's ctypes, as a Python program
would, with nothing set in the environment to help it, and makes and
deletes a participant through it."""
import ctypes
import sys

lib = ctypes.CDLL(sys.argv[1])
lib.DDS_DomainParticipantFactory_get_instance.restype = ctypes.c_void_p
lib.DDS_DomainParticipantFactory_create_participant.restype = ctypes.c_void_p
lib.DDS_DomainParticipantFactory_create_participant.argtypes = [
    ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32]
lib.DDS_DomainParticipantFactory_delete_participant.argtypes = [ctypes.c_void_p, ctypes.c_void_p]

factory = lib.DDS_DomainParticipantFactory_get_instance()
participant = lib.DDS_DomainParticipantFactory_create_participant(factory, 0, None, None, 0)
if not participant or lib.DDS_DomainParticipantFactory_delete_participant(factory, participant) != 0:
    sys.exit("no participant made and deleted")
print("loaded; participant created and deleted")
