#pragma once
// A self-signed certificate for the IP address 127.0.0.1 (no other name), valid 2000-2099, and its
// P-256 key: the loopback https server's identity. Trusted only where a test names it as caFile.
namespace testing_support {

inline constexpr const char* kLoopbackCertificatePem = R"(-----BEGIN CERTIFICATE-----
MIIBXTCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABPOg97Fi/uFxR6o1
oL/WqvthxbFiUc2hWXlbJZorfb6jrbecBCx2hKAhkjGPFmPfyQlnZBgDkjDYS4U/
jQBNi+KjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUGIjle8LMfnvfalKzyblBLMupLqkwCgYIKoZIzj0EAwIDSQAwRgIhAPRU
xQWfnWlIGuXfeilMYuXIv64jcqFzp0tO6iJz5q7tAiEAhCpiez7L0bo/pqAIIavf
WXPakKdIQnsm8PTqjAOMc+0=
-----END CERTIFICATE-----
)";

inline constexpr const char* kLoopbackKeyPem = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgn53IBoJ8N8hxISfW
ZwXzI+3S5plWqucySp8BwhCljYKhRANCAATzoPexYv7hcUeqNaC/1qr7YcWxYlHN
oVl5WyWaK32+o623nAQsdoSgIZIxjxZj38kJZ2QYA5Iw2EuFP40ATYvi
-----END PRIVATE KEY-----
)";

}  // namespace testing_support
